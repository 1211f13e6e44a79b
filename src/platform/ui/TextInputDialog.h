#pragma once

#include <QString>

#include <optional>

class QDialogButtonBox;
class QWidget;

// A one-line text prompt with the program's Czech buttons "OK" and "Zruš" in place of the
// toolkit's English ones; nullopt when the user cancels.
std::optional<QString> AskTextInput(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& text = {});

// An existing file chosen in the toolkit's file dialog with Czech captions; empty when cancelled.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);

// Gives the standard buttons of a button box the program's Czech captions.
void UseCzechButtonCaptions(QDialogButtonBox* buttons);
