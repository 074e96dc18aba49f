#pragma once

#include <QString>
#include <functional>

namespace tarvex {

// The desktop program's own set-up, once the QApplication exists: its name, icon
// and font, Qt's own dialogs in Chinese and a Chinese locale. No display name is
// set, so that window captions are the windows' own texts.
void SetUpApplication();

// Loads Qt's Chinese texts (qtbase_zh_CN.qm from Qt's translations folder) for the
// standard dialogs and widgets and makes zh_CN the default locale. Without the
// file the program goes on in Qt's English texts (a log line says so); false then.
bool InstallChineseTexts();

// Where Qt's Chinese texts are looked for.
QString QtTranslationFile();

// Connects the main database. On failure it tells the user and runs the set-up
// wizard (`wizard` replaces it in tests), then tries again; false when the
// wizard is cancelled and the program must end.
bool StartupConnect(const std::function<bool()>& wizard = {});

// Routes log failures to the user as message boxes.
void InstallLogFailureMessages();

} // namespace tarvex
