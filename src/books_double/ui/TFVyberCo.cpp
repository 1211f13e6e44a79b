#include "books_double/ui/TFVyberCo.h"

TFVyberCo::TFVyberCo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FVyberCo"));
}
