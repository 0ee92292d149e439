#include "Source/Editor/Unit_InfroStructPack.h"

#include <QFont>
#include <QLabel>

void TInfroStructPack::SetHint(const QString& hint) const
{
    if (!FHintStatusBar)
        return;
    QFont font = FHintStatusBar->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    FHintStatusBar->setFont(font);
    FHintStatusBar->setText(hint);
}

void TInfroStructPack::ActivateKeyInputChannel() const
{
    if (FActKeyInputChannelCallBack)
        FActKeyInputChannelCallBack();
}
