// The window handle that crosses library boundaries: the widget a painter
// draws into, the main window a dialog library centres on. nullptr is "no
// window" (off-screen pictures).
#pragma once

class QWidget;

using TWindowHandle = QWidget*;
