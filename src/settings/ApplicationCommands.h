#pragma once

class QWidget;

// What the settings window asks of the application as a whole.
namespace movlet::ApplicationCommands {

// The standard About panel: name, version and the acknowledgements. One at a time.
void showAboutPanel(QWidget* parent);
void quit();

} // namespace movlet::ApplicationCommands
