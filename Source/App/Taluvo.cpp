// The program: the platform application, then the program's run.
#include "Source/App/Unit_ProgramEntry.h"

#include "Common/Debug.h"

#include <QApplication>

int main(int argc, char** argv)
{
    AppLog().Init();
    AppLog().Add(QStringLiteral("Before Application.Initialize"));
    QApplication application(argc, argv);
    InitializeApplication(application);
    TProgramEnvironment environment;
    environment.Application.Arguments = QApplication::arguments().mid(1);
    return RunProgram(std::move(environment));
}
