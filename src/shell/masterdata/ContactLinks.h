#pragma once

#include <QString>
#include <QUrl>

// The links F2 opens from a contact field: a mail to the first address of an e-mail field,
// the first page of a web field. Only mailto and web (http, https) links come out, so a
// typed text never starts a program or opens a local file; an empty URL means nothing.
class ContactLinks {
public:
    static QUrl mail(const QString& field);
    static QUrl web(const QString& field);

private:
    static QString first(const QString& field);
};
