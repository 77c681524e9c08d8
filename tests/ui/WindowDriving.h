// Driving the main window as the operator does: clicks on tree nodes, typing
// into grid cells and the edit box, clicks on buttons. The window must be
// shown (the tree and grids place their items only then).
#pragma once

#include "ui/SentovaMain.h"
#include "ui/StringGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>

// Texts one per line, for comparisons whose failure output reads as text.
inline std::string lines(const QStringList& texts) {
    return texts.join(u'\n').toStdString();
}

// The first top-level node with text unit, or its first child with text
// device; nullptr when there is none.
inline QTreeWidgetItem* treeNode(QTreeWidget* tree, const QString& unit,
                                 const QString* device = nullptr) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->text(0) != unit)
            continue;
        if (!device)
            return top;
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->text(0) == *device)
                return top->child(c);
        }
    }
    return nullptr;
}

// A left click at the centre of node, its unit expanded first as the
// operator would.
inline void clickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    if (node->parent())
        node->parent()->setExpanded(true);
    tree->scrollToItem(node);
    const QRect rect = tree->visualItemRect(node);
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
