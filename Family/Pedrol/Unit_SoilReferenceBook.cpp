#include "Family/Pedrol/Unit_SoilReferenceBook.h"

#include "Family/Pedrol/Unit_SoilReferenceBookForm.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

TSoilReferenceBook::TSoilReferenceBook() : FList(MakeCounted<TSoilList>()) {}

void TSoilReferenceBook::ApplyStyle()
{
    FStyleSheet.clear();
    QFile file(FStylePath + QStringLiteral(".qss"));
    if (!FStylePath.isEmpty() && file.open(QIODevice::ReadOnly))
        FStyleSheet = QString::fromUtf8(file.readAll());
}

void TSoilReferenceBook::Execute()
{
    const QString path = TTypicalSoilsFile::PathBesideProgramFolder(LibraryFolder());
    TTypicalSoilCatalogue catalogue;
    const bool isLoaded = TTypicalSoilsFile::Load(path, catalogue);
    TfrmSoilReferenceBook form(FMainWindow, FList->GetSoils(), std::move(catalogue),
                               isLoaded ? QString() : TTypicalSoilsFile::LoadErrorMessage(path));
    if (!FStyleSheet.isEmpty())
        form.setStyleSheet(FStyleSheet);
    if (form.exec() == QDialog::Accepted)
        FList->ReplaceSoils(form.GetSoils());
}

QString TSoilReferenceBook::LibraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&TSoilReferenceBook::LibraryFolder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}
