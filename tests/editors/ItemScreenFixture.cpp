// SPDX-License-Identifier: GPL-2.0-or-later
#include "ItemScreenFixture.h"

#include "device/ConfigStore.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

void ItemScreenFixture::connectTo(const QString &model)
{
    // The base connect only asserts, and a failed ASSERT returns from that function alone.
    // Retrieval is therefore skipped once a fatal failure has been recorded.
    EditorsFixture::connectTo(model);
    if (!HasFatalFailure())
        retrieveIntoMemory();
}

void ItemScreenFixture::openTemplate(const QString &fileName)
{
    QString error;
    ASSERT_TRUE(ConfigStore::openConfiguration(Pellorin->StandardTemplatesFolder + fileName, &error)) << qPrintable(error);
}

void ItemScreenFixture::setTableValue(TqnDeviceDef *table, const QString &name, const QString &value)
{
    table->SetValueOf(table->FindRegister(name), value);
}

bool ItemScreenFixture::choose(QComboBox *list, const QString &entry)
{
    // The match is exact and case-sensitive. A result of -1 means no such entry, and the popup is
    // never opened.
    const int index = list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView *view = list->view();
    // The popup is its own window. If it is never exposed, the choice fails with false.
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    // the pointer rests on the entry (the popup ignores a release that follows its opening too
    // closely for a click), then Enter takes it
    const QModelIndex item = view->model()->index(index, list->modelColumn());
    view->scrollTo(item);
    view->setCurrentIndex(item);
    QTest::keyClick(view, Qt::Key_Return);
    // True only when the combo took the wanted index and the popup has closed.
    return list->currentIndex() == index && !view->isVisible();
}
