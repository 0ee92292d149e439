// The soil reference book (library Pedrol, export CreateSoilReferenceBook):
// a modal dialog of typical soils from which the user copies values into
// the project's soils. Main thread only.
#pragma once

#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"

#include <QString>

#include <array>
#include <cstdint>

// One soil record of the exchange list. Text1 is the IGE code, Text2 the
// name; N holds N1 .. N14: N1 e, N2 Sr, N3 IL, N5 gamma_sat, N6 gamma,
// N8 phi (rad), N9 C (Pa), N10 E (Pa), N11 nu; the others -1. NaN: not set.
struct TSoilRecord
{
    int32_t ID = -1;
    QString Text1;
    QString Text2;
    std::array<double, 14> N{};
};

// The soils exchanged with the book: filled before Execute, read after it.
struct ISoilList : virtual IInterface
{
    virtual int32_t GetCount() = 0;
    // Index = count appends a record.
    virtual void SetSoil(int32_t index, const TSoilRecord& soil) = 0;
    virtual TSoilRecord GetSoil(int32_t index) = 0;
};

struct ISoilReferenceBook : virtual IInterface
{
    virtual void SetMainWindowHandle(TWindowHandle handle) = 0;
    virtual void SetApplicationHandle(TWindowHandle handle) = 0;
    // The visual style file and its application.
    virtual void SetStyle(const QString& path) = 0;
    virtual void ApplyStyle() = 0;
    virtual void SetOption(int32_t option, bool value) = 0;
    virtual void SetMode(int32_t mode) = 0;
    virtual TRef<ISoilList> GetSoilList() = 0;
    // Shows the book modally; returns when it is closed.
    virtual void Execute() = 0;
};

using TCreateSoilReferenceBook = void (*)(ISoilReferenceBook** result);
