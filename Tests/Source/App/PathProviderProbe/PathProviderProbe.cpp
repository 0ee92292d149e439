// A second running program for the path provider's tests: it makes its path
// provider (the program's temporary folder) and one project folder, prints
// both, and ends (sweeping as the program does) when its input closes.
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_PathProvider.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

int main()
{
    TTaluvoInfoProvider infoProvider;
    auto pathProvider = std::make_unique<TPathProvider>(&infoProvider);
    const QString projectDir = pathProvider->GetNewTempDir();
    std::printf("%s\n%s\n", qPrintable(pathProvider->GetAppTempDirectory()), qPrintable(projectDir));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    pathProvider.reset();
    return 0;
}
