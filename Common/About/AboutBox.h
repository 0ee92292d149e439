// What the program's info provider needs of the About box: the product data
// once at start, and showing the box. The box's widgets stay in their own
// target; whoever holds this interface does not link them.
#pragma once

#include <QString>

class IAboutBox
{
public:
    virtual ~IAboutBox() = default;

    // The product data; starts the automatic update check.
    virtual void Init(const QString& clearProductName, const QString& versionNumberFullWithBuild,
                      const QString& productNameFull, const QString& productDescription, const QString& webUrl,
                      const QString& logoResourceName) = 0;
    // Shows the box modally; returns when it is closed.
    virtual void ShowAbout() = 0;
};
