#include "Family/TaluvoCore/Calculation/SupernodalFactor.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include "Tests/Family/TaluvoCore/Calculation/CholmodView.h"
#include "Tests/Family/TaluvoCore/Calculation/PlateLikeMatrix.h"
#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <cholmod.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace TaluvoCalc;

namespace {

// A plate-like matrix (three unknowns per node of a square mesh) analysed
// by CHOLMOD into a supernodal symbolic factor, in the nested dissection
// or the minimum degree order; the plate's own factorisation analysed over
// it with the given block size.
class TAnalysed
{
public:
    TAnalysed(int32_t divisions, bool nestedDissection, int32_t blockSize)
        : A(PlateLikeMatrix(SymmetricSquare(10, divisions), 11))
    {
        cholmod_start(&FCommon);
        FCommon.supernodal = CHOLMOD_SUPERNODAL;
        FCommon.nmethods = 1;
        FCommon.method[0].ordering = nestedDissection ? CHOLMOD_NESDIS : CHOLMOD_AMD;
        FCommon.postorder = 1;
        FCommon.final_asis = 1;
        cholmod_sparse view = View();
        FSymbolic = cholmod_analyze(&view, &FCommon);
        if (FSymbolic == nullptr || !FSymbolic->is_super)
            return;
        const auto nsuper = static_cast<size_t>(FSymbolic->nsuper);
        const auto* pi = static_cast<const int*>(FSymbolic->pi);
        L = {{static_cast<const int*>(FSymbolic->super), nsuper + 1},
             {pi, nsuper + 1},
             {static_cast<const int*>(FSymbolic->px), nsuper + 1},
             {static_cast<const int*>(FSymbolic->s), static_cast<size_t>(pi[nsuper])}};
        Perm.assign(static_cast<const int*>(FSymbolic->Perm), static_cast<const int*>(FSymbolic->Perm) + FSymbolic->n);
        Analysed = Analyse(blockSize);
        Size = static_cast<size_t>(static_cast<const int*>(FSymbolic->px)[nsuper]);
    }
    ~TAnalysed()
    {
        cholmod_free_factor(&FSymbolic, &FCommon);
        cholmod_finish(&FCommon);
    }
    TAnalysed(const TAnalysed&) = delete;
    TAnalysed& operator=(const TAnalysed&) = delete;

    bool Analyse(int32_t blockSize)
    {
        return Factor.Analyse(L, {A.outerIndexPtr(), static_cast<size_t>(A.outerSize() + 1)},
                              {A.innerIndexPtr(), static_cast<size_t>(A.nonZeros())}, Perm, blockSize);
    }
    // The own factor of A on threads; empty if not positive definite.
    std::vector<double> Own(int32_t threads)
    {
        std::vector<double> x(Size, NAN);
        TWorkTeam team(threads);
        if (!Factor.Factorise({A.valuePtr(), static_cast<size_t>(A.nonZeros())}, x, team))
            return {};
        return x;
    }
    // CHOLMOD's numeric factor of A over a copy of the same analysis.
    std::vector<double> Cholmod()
    {
        cholmod_factor* l = cholmod_copy_factor(FSymbolic, &FCommon);
        cholmod_sparse view = View();
        std::vector<double> x;
        if (cholmod_factorize(&view, l, &FCommon) && FCommon.status == CHOLMOD_OK)
            x.assign(static_cast<const double*>(l->x), static_cast<const double*>(l->x) + Size);
        cholmod_free_factor(&l, &FCommon);
        return x;
    }
    // The largest difference of the factors' entries on and below the
    // diagonal, against the largest entry of its column.
    double Difference(const std::vector<double>& x, const std::vector<double>& expected) const
    {
        const auto* super = static_cast<const int*>(FSymbolic->super);
        const auto* pi = static_cast<const int*>(FSymbolic->pi);
        const auto* px = static_cast<const int*>(FSymbolic->px);
        double difference = 0;
        for (size_t s = 0; s < FSymbolic->nsuper; ++s) {
            const int rows = pi[s + 1] - pi[s];
            for (int c = 0; c < super[s + 1] - super[s]; ++c) {
                const size_t column = static_cast<size_t>(px[s]) + static_cast<size_t>(c * rows);
                double largest = 0, most = 0;
                for (int r = c; r < rows; ++r) {
                    largest = std::max(largest, std::fabs(expected[column + static_cast<size_t>(r)]));
                    most = std::max(most, std::fabs(x[column + static_cast<size_t>(r)] -
                                                    expected[column + static_cast<size_t>(r)]));
                }
                difference = std::max(difference, most / largest);
            }
        }
        return difference;
    }

    Eigen::SparseMatrix<double> A;
    TSupernodes L;
    std::vector<int32_t> Perm;
    TSupernodalFactor Factor;
    bool Analysed = false;
    size_t Size = 0;

private:
    cholmod_sparse View() { return LowerView(A); }

    cholmod_common FCommon{};
    cholmod_factor* FSymbolic = nullptr;
};

struct TFactorCase
{
    std::string Name;
    int32_t Divisions;
    bool NestedDissection;
    int32_t BlockSize;
    bool Split; // supernodes are split into blocks
};

void PrintTo(const TFactorCase& c, std::ostream* os) { *os << c.Name; }

class SupernodalFactor : public testing::TestWithParam<TFactorCase>
{
};

// Whole supernodes only (the blocks larger than any), and split ones,
// coarse and fine (blocks of a few rows, many tiles to a supernode).
std::vector<TFactorCase> FactorCases()
{
    return {{"WholeSupernodes", 24, false, 100'000, false},
            {"NestedDissectionSplit", 40, true, 48, true},
            {"MinimumDegreeSplit", 40, false, 48, true},
            {"FineTiles", 24, true, 5, true}};
}

// The factor is CHOLMOD's to rounding, and the same to the bit on one,
// two, four and eight threads.
TEST_P(SupernodalFactor, AgreesWithCholmodAndIsTheSameOnAnyThreads)
{
    const TFactorCase& c = GetParam();
    TAnalysed analysed(c.Divisions, c.NestedDissection, c.BlockSize);
    ASSERT_TRUE(analysed.Analysed);
    EXPECT_EQ(analysed.Factor.SplitTaskCount() > 0, c.Split);
    const std::vector<double> expected = analysed.Cholmod();
    ASSERT_EQ(expected.size(), analysed.Size);
    const std::vector<double> one = analysed.Own(1);
    ASSERT_EQ(one.size(), analysed.Size);
    EXPECT_LT(analysed.Difference(one, expected), 1e-12);
    for (const int32_t threads : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::vector<double> more = analysed.Own(threads);
        ASSERT_EQ(more.size(), one.size());
        EXPECT_EQ(std::memcmp(more.data(), one.data(), one.size() * sizeof(double)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PlateLike, SupernodalFactor, testing::ValuesIn(FactorCases()),
                         [](const testing::TestParamInfo<TFactorCase>& info) { return info.param.Name; });

// A matrix that is not positive definite is refused whether the pivot that
// fails lies in a whole supernode low in the tree or in a tile of the
// split top; the same analysis then factorises a good matrix again.
TEST(SupernodalFactorRefusal, NotPositiveDefiniteIsRefusedAndTheAnalysisKept)
{
    TAnalysed analysed(40, true, 48);
    ASSERT_TRUE(analysed.Analysed);
    const std::vector<double> good = analysed.Own(4);
    ASSERT_FALSE(good.empty());
    const auto diagonal = [&](Eigen::Index j) -> double& { return analysed.A.coeffRef(j, j); };
    // Node 0 is a corner (eliminated early); the middle node lies on the
    // top separator.
    const Eigen::Index middle = 3 * (41 * 20 + 20);
    for (const Eigen::Index j : {Eigen::Index{0}, middle}) {
        SCOPED_TRACE("unknown " + std::to_string(j));
        const double kept = diagonal(j);
        diagonal(j) = -1e3;
        for (const int32_t threads : {1, 4})
            EXPECT_TRUE(analysed.Own(threads).empty());
        diagonal(j) = kept;
    }
    const std::vector<double> again = analysed.Own(4);
    ASSERT_EQ(again.size(), good.size());
    EXPECT_EQ(std::memcmp(again.data(), good.data(), good.size() * sizeof(double)), 0);
}

// A structure that does not hold A's pattern (analysed in another order) is
// refused, and nothing is factorised over it.
TEST(SupernodalFactorRefusal, StructureOfAnotherOrderIsRefused)
{
    TAnalysed analysed(24, true, 48);
    ASSERT_TRUE(analysed.Analysed);
    std::reverse(analysed.Perm.begin(), analysed.Perm.end());
    EXPECT_FALSE(analysed.Analyse(48));
    EXPECT_FALSE(analysed.Factor.IsAnalysed());
    EXPECT_TRUE(analysed.Own(2).empty());
}

} // namespace
