// findkcb ("find 课程表"): the search dialog of the timetable windows. The caller sets lb, shows the dialog
// modally and reads strsql (empty: cancelled) and lb (the kind the user chose) afterwards. What the filter
// offers and the query it gives are the edition's.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <array>
#include <functional>

#include "reports/findquery.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shell
{
struct AppState;
}

namespace reports
{

class findkcb : public QDialog
{
    Q_OBJECT
  public:
    // The filter of a kind, its nodes (text, data; none hides the filter), and the query of a kind for a
    // typed pattern and the chosen node's data.
    struct Variant {
        std::function<shell::Read<FindNodes>(const shell::AppState &st, int lb)> filter;
        std::function<FindQuery(int lb, const QString &typed, const QVariant &filter)> query;
    };
    // The university's: departments or room types, by id.
    static const Variant &university();

    // lb: the kind the caller shows (0 classes, 1 teachers, 2 rooms).
    findkcb(const shell::AppState &st, int lb, QWidget *parent = nullptr);
    findkcb(const shell::AppState &st, int lb, const Variant &variant, QWidget *parent = nullptr);

    // Shows the dialog modally for kind lb, which becomes the kind chosen; returns its query.
    static FindQuery ask(const shell::AppState &st, int &lb, const Variant &variant, QWidget *parent);

    int lb = 0;       // the kind searched
    FindQuery strsql; // the finished query after 开始; empty after 取消 or a close of the window

    // Kind selection: fills the filter list of the kind and resets the filter to "all". A filter list that
    // cannot be read is told with its reason and hidden: the search then looks through all.
    void Option1_Click(int index);
    // 0 开始: builds the query; any other: cancels. Then closes the dialog.
    void cmd_Click(int index);
    // The chosen filter node's data; filterId as a number (the chosen node's id, 0 = none).
    QVariant filter() const;
    int filterId() const;

    QTabWidget *SSTab1 = nullptr;
    std::array<QLabel *, 2> Label1{};
    std::array<QComboBox *, 2> Combo1{}; // 0 the name pattern, 1 the filter
    std::array<QRadioButton *, 3> Option1{};
    std::array<QPushButton *, 2> cmd{};

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    const shell::AppState &m_st;
    Variant m_variant;
};

} // namespace reports
