// TempHome: a new, empty home folder while it lives (HOME points there, no XDG folder settings), so that what
// a test makes in the user's folders (Documents ...) lands there.
#pragma once

#include <QDir>
#include <QTemporaryDir>

namespace testing
{

class TempHome
{
  public:
    TempHome()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TempHome()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig) qputenv("XDG_CONFIG_HOME", m_config);
    }
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path(const QString &name = QString()) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }

  private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};

} // namespace testing
