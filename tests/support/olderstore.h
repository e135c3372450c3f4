// OlderStore: a settings store in a file of a folder a test may fill (a small disk's), saved once with
// values, with the bytes it held as saved: a later save that must leave the older store as it was is checked
// against them.
#pragma once

#include <QFile>
#include <QMap>

#include "platform/settings.h"

namespace testing
{

class OlderStore
{
  public:
    // values: "section/key" to value.
    OlderStore(const QString &file, const QMap<QString, QString> &values)
        : store(QStringLiteral("ulvix"), file), m_file(file)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.set(it.key().section(QLatin1Char('/'), 0, 0), it.key().section(QLatin1Char('/'), 1),
                      it.value());
        m_saved = store.sync();
        m_older = bytes();
    }

    bool saved() const { return m_saved && !m_older.isEmpty(); }
    // The store's file holds what it held as saved.
    bool unchanged() const { return bytes() == m_older; }

    platform::Settings store;

  private:
    QByteArray bytes() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_file;
    bool m_saved = false;
    QByteArray m_older;
};

} // namespace testing
