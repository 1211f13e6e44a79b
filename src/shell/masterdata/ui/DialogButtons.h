#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;

// The bottom row of the bulk-change dialogs: "OK" (default, accepts) and the cancel button
// with its caption (rejects), on the right.
QHBoxLayout* okCancelRow(QDialog& dialog, const QString& cancelCaption);
