// One-sided contact, written once for the plates that bend or stay plane
// (TRigidPlate, TFinitePlate): a node whose spring, or whose soil, would
// pull the plate loses it and the plate is solved again, until everything
// left under the plate pushes. The plate gives its own solve as a callable;
// the rounds, the tests of what pulls and what comes back, and when to
// stop are here.
//
// Header only, internal to the calculation library. Runs on the caller's
// thread and keeps nothing: the contact, settlements and pressures are the
// caller's spans, changed in place.
#pragma once

#include "Family/TaluvoCore/Calculation/PlateIteration.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace TaluvoCalc {

// On springs k_i (N/m³) over the node areas: the contact starts at every
// node with a spring and an area. Each round, solve() solves the plate on
// the springs of the nodes in contact and fills w (false: it cannot be
// solved, no contact carries the loads). Without one-sided contact that
// is all; with it, a node's spring bears where the plate settles into it
// (w_i > 0): springs that pull are dropped, springs that would push again
// come back, until a round changes nothing (each round before drops or
// restores at least one); a contact still changing after n + 1 rounds
// fails.
template <typename TSolve>
TPlateSolveStatus ContactOnSprings(std::span<const double> k, std::span<const double> areas, bool oneSided,
                                   std::span<const double> w, std::span<char> contact, TSolve&& solve)
{
    const size_t n = contact.size();
    for (size_t i = 0; i < n; ++i)
        contact[i] = k[i] > 0 && areas[i] > 0;
    for (size_t round = 0; round <= n; ++round) {
        if (!solve())
            return TPlateSolveStatus::psNoContact;
        if (!oneSided)
            return TPlateSolveStatus::psOk;
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            const bool bears = k[i] > 0 && areas[i] > 0 && w[i] > 0;
            if (bears != static_cast<bool>(contact[i])) {
                contact[i] = bears;
                changed = true;
            }
        }
        if (!changed)
            return TPlateSolveStatus::psOk;
    }
    return TPlateSolveStatus::psNoContact;
}

// On the soil itself (TNearSoil): the contact starts as the last solve left
// it, or everywhere where none did, at the nodes that can bear
// (canBear(i)). Each round, solve() solves the plate with the nodes in
// contact on the soil and fills w and the pressures p (false: it cannot be
// solved). With one-sided contact, nodes whose pressure pulls (p_i < 0)
// leave the contact (leave(i) for each: what the plate keeps of its
// pressure until the next solve) and the plate is solved again; where none
// pulls, nodes that can bear and that the plate presses into the soil
// under them (w_i above settlementAt(i), the soil's settlement there at
// the pressures p) come back, each once in a solve so that no round can
// cycle. Once the contact holds, settle() ends the solve with its status,
// or (nullopt) has the plate solved again on the same contact. At most
// maxRounds rounds; more fail.
template <typename TCanBear, typename TSolve, typename TSettlementAt, typename TLeave, typename TSettle>
TPlateSolveStatus ContactOnSoil(bool oneSided, size_t maxRounds, std::span<const double> w, std::span<char> contact,
                                std::span<const double> p, TCanBear&& canBear, TSolve&& solve,
                                TSettlementAt&& settlementAt, TLeave&& leave, TSettle&& settle)
{
    const size_t n = contact.size();
    const bool fresh = std::none_of(contact.begin(), contact.end(), [](char c) { return c != 0; });
    for (size_t i = 0; i < n; ++i)
        contact[i] = canBear(i) && (fresh || contact[i]);
    std::vector<char> restoredOnce(n, 0);
    for (size_t round = 0; round < maxRounds; ++round) {
        if (!solve())
            return TPlateSolveStatus::psNoContact;
        if (oneSided) {
            bool dropped = false;
            for (size_t i = 0; i < n; ++i)
                if (contact[i] && p[i] < 0)
                    contact[i] = false, leave(i), dropped = true;
            if (dropped)
                continue;
            bool restored = false;
            for (size_t i = 0; i < n; ++i) {
                if (contact[i] || !canBear(i) || restoredOnce[i])
                    continue;
                if (w[i] > settlementAt(i))
                    contact[i] = true, restored = true, restoredOnce[i] = 1;
            }
            if (restored)
                continue;
        }
        if (const std::optional<TPlateSolveStatus> status = settle())
            return *status;
    }
    return TPlateSolveStatus::psNoContact;
}

} // namespace TaluvoCalc
