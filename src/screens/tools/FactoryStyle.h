#pragma once

class QWidget;

// The look shared by the factory screens (the factory menu and every screen
// reached from it): a solid dark-blue background filling the whole screen.
// The window paints the same colour behind these screens; a screen that
// calls this keeps it also when it stands alone (screen tests, grabs).
namespace FactoryStyle {

// Gives `screen` the factory background: the dark-blue window colour and
// automatic filling of its background.
void applyBackground(QWidget* screen);

} // namespace FactoryStyle
