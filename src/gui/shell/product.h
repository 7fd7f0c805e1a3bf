#pragma once

#include <QString>

namespace proseloom {

// "澄岫·文句织机": tray tooltip, exit question, settings file name.
QString ProductName();
// The caption of the main window.
QString MainWindowCaption();
// The name the single-instance rule looks for ("cxProseLoom").
QString MainWindowClassName();
// The main settings file's name: product name + ".ini".
QString SettingsFileName();

}  // namespace proseloom
