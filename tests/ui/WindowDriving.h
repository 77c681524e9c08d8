// Driving the main window as the operator does: clicks on tree nodes, typing
// into grid cells and the edit box, clicks on buttons. The window must be
// shown (the tree and grids place their items only then).
#pragma once

#include "ui/SentovaMain.h"
#include "ui/StringGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QAbstractItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>

// Texts one per line, for comparisons whose failure output reads as text.
inline std::string lines(const QStringList& texts) {
    return texts.join(u'\n').toStdString();
}

// The first top-level node with text unit, or its first child with text
// device; an invalid index when there is none.
inline QModelIndex treeNode(const QTreeView* tree, const QString& unit,
                            const QString* device = nullptr) {
    const QAbstractItemModel* nodes = tree->model();
    for (int i = 0; i < nodes->rowCount(); ++i) {
        const QModelIndex top = nodes->index(i, 0);
        if (top.data().toString() != unit)
            continue;
        if (!device)
            return top;
        for (int c = 0; c < nodes->rowCount(top); ++c) {
            if (nodes->index(c, 0, top).data().toString() == *device)
                return nodes->index(c, 0, top);
        }
    }
    return {};
}

// The texts of the children of parent (of the top-level nodes for none).
inline QStringList childTexts(const QTreeView* tree, const QModelIndex& parent = {}) {
    QStringList texts;
    const QAbstractItemModel* nodes = tree->model();
    for (int i = 0; i < nodes->rowCount(parent); ++i)
        texts << nodes->index(i, 0, parent).data().toString();
    return texts;
}

// A left click at the centre of node, its unit expanded first as the
// operator would.
inline void clickNode(QTreeView* tree, const QModelIndex& node) {
    ASSERT_TRUE(node.isValid());
    if (node.parent().isValid())
        tree->expand(node.parent());
    tree->scrollTo(node);
    const QRect rect = tree->visualRect(node);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

inline void clickUnit(TForm1& form, const QString& unit) {
    clickNode(form.TreeView1, treeNode(form.TreeView1, unit));
}

inline void clickDevice(TForm1& form, const QString& unit, const QString& device) {
    clickNode(form.TreeView1, treeNode(form.TreeView1, unit, &device));
}

// Types text key by key into widget. Characters beyond ASCII arrive as keys
// carrying their text, as from a keyboard layout that has them.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Opens cell (col, row) for editing with a click and F2, replaces its text by
// typing text, and leaves the editor open.
inline void typeIntoCell(StringGrid* grid, int col, int row, const QString& text) {
    const QModelIndex index = grid->model()->index(row - 1, col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QTest::keyClick(grid, Qt::Key_F2);
    // Editors closed before are hidden until they are deleted.
    QLineEdit* editor = nullptr;
    for (QLineEdit* candidate : grid->findChildren<QLineEdit*>()) {
        if (candidate->isVisible())
            editor = candidate;
    }
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        typeText(editor, text);
}

inline void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}
