// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration files screen ("Device Configuration Manager"): the lists of configuration
// items (standard and advanced, trimmed for the device model), the item screen chosen in them
// embedded in the item area, the "Load From" and "Save To" files the item screens copy single
// items from and into, and the yellow marks of items that hold unsaved changes.
//
// Embedding an item screen: choosing an item sets the main window's CfgFileActiveForm to the
// item's screen name; the main window sends ShowConfigItem back, and the screen destroys the
// embedded item screen and creates the named one through the ScreenRegistry inside its item
// area (a name nobody registered shows the registry's message instead). ShowItemScreen() does
// the same directly.
//
// Item screens report their changes: whenever one of an item screen's values changes in
// ConfigInMemory it calls TFormCfgFiles::RaiseItemChanged(itself). That posts ItemChanged
// (0x8086) with the item's index and list to the hosting screen, which marks the item yellow
// and sets the item's mark in its list's change tracker (StdItemMarks or AdvItemMarks). Their
// apply command posts SaveFile to Shown(), which saves ConfigInMemory and clears every mark.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TqnConfgmgt;

class TFormCfgFiles : public QWidget
{
    Q_OBJECT
public:
    /// Lists of the screen: the list number ItemChanged carries.
    enum List { StandardList = 0, AdvancedList = 1 };

    explicit TFormCfgFiles(QWidget *parent = nullptr);
    ~TFormCfgFiles() override;

    /// The configuration files screen shown now; nullptr when none.
    static TFormCfgFiles *Shown();
    /// For item screens: posts ItemChanged for the item whose screen `itemScreen` is (or lies
    /// in) to its hosting configuration files screen. Nothing when it is not hosted by one.
    /// Item screens of other libraries call ItemChangeNotice::raise, which this is.
    static void RaiseItemChanged(QWidget *itemScreen);
    /// How the browse buttons ask for a file (caption, current file; empty: cancelled). Tests
    /// replace it; the default is the platform's file dialog.
    static std::function<QString(QWidget *parent, const QString &caption, const QString &file)> &fileChooser();

    /// Destroys the embedded item screen and embeds the named one (empty: none).
    void ShowItemScreen(const QString &name);
    /// Every node of both lists gets the plain image; every mark of both trackers is cleared.
    Q_INVOKABLE void ClearChangeMarks();
    /// A five-second notice in the message line (logged when `log`); the line's text comes
    /// back afterwards. Item screens show theirs here.
    void Notify(const QString &text, bool log = false);

    QWidget *itemScreen() const { return m_item; }
    QString itemScreenName() const { return m_itemName; }
    QTreeWidget *standardList() const { return m_lists[StandardList]; }
    QTreeWidget *advancedList() const { return m_lists[AdvancedList]; }
    /// Whether a list node shows the yellow "changed" box.
    static bool isMarked(const QTreeWidgetItem *node);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillLists();
    void chooseItem(QTreeWidgetItem *node);
    /// Makes the item whose screen is `screenName` the one the embedded screen is bound to.
    void bindItem(const QString &screenName);
    void markNode(int list, int index);
    void setNodeMarked(QTreeWidgetItem *node, bool marked);
    void switchLists(bool advanced);
    void browse(bool saveTo);
    void save(bool saveAs);
    TqnConfgmgt *tracker(int list) const;

    QLabel *m_message = nullptr;
    QTreeWidget *m_lists[2] = {nullptr, nullptr};
    QPushButton *m_advanced = nullptr;
    QPushButton *m_standard = nullptr;
    QWidget *m_itemArea = nullptr;
    QPointer<QWidget> m_item;
    QString m_itemName;
    int m_itemIndex = -1; ///< index of the item whose screen is embedded
    int m_itemList = StandardList;
    QLineEdit *m_loadFrom = nullptr;
    QLineEdit *m_saveTo = nullptr;
    QTreeWidgetItem *m_remembered[2] = {nullptr, nullptr};
    QString m_lastSelectedText;
    QString m_restoredLine; ///< the message line's text under the notices shown
    bool m_shownOnce = false;
};
