/*
 * Works out how much of an incoming text a limited input box lets in, and gives the line edit and
 * the plain text edit one set of calls for length, selection and insertion. The inner input reads
 * its current sizes through those calls, passes them to the rules and inserts what comes back. The
 * rules measure in UTF-16 units but cut only between graphemes, while LimitGraphemes measures in
 * graphemes. Nothing is remembered between calls.
 */
#include "UFendixEditInputs.h"

#include "UComponentUtils.h"

#include <QInputMethodEvent>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <algorithm>

QString GraphemePrefix(const QString &AText, int AMaxUnits)
{
    if (AMaxUnits <= 0)
        return {};
    if (AText.size() <= AMaxUnits)
        return AText;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    finder.setPosition(AMaxUnits);
    // For "a" and a two-unit emoji with a limit of 2, position 2 splits the emoji, so the cut
    // moves back to 1.
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // A negative length would make left return the whole text.
    return AText.left(std::max<qsizetype>(0, finder.position()));
}

int GraphemeCount(const QString &AText)
{
    if (AText.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString GraphemeHead(const QString &AText, int AMaxGraphemes)
{
    if (AMaxGraphemes <= 0)
        return {};
    // Never more graphemes than UTF-16 units: a text that short is whole.
    if (AText.size() <= AMaxGraphemes)
        return AText;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    qsizetype end = 0;
    for (int i = 0; i < AMaxGraphemes; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Two emoji of two units each pass the size check for a limit of 3, yet the boundaries run
        // out after 2 and 4.
        if (next == -1)
            return AText;
        end = next;
    }
    return AText.left(end);
}

TGraphemeLimit LimitGraphemes(const QString &AText, int AMaxGraphemes)
{
    TGraphemeLimit limit;
    limit.Text = AText;
    limit.Length = GraphemeCount(AText);
    if (limit.Length > AMaxGraphemes) {
        limit.Text = GraphemeHead(AText, AMaxGraphemes);
        limit.Length = AMaxGraphemes;
        limit.Cut = true;
    }
    // Also true after a cut, since Length was lowered to the limit.
    limit.AtLimit = limit.Length == AMaxGraphemes;
    limit.Counter = QStringLiteral("%1/%2").arg(limit.Length).arg(AMaxGraphemes);
    return limit;
}

QString TEditInputRules::Admit(const QString &AInsert, int ACurrentLength,
                               int ASelectedLength) const
{
    // Filtering comes first, so dropped characters use up no room.
    QString text = NumbersOnly ? ComponentUtil().RemoveNonNumeric(AInsert) : AInsert;
    if (MaxLength <= 0)
        return text;
    // The selection gives its units back: limit 10, length 10 and 3 selected leave 3. A text
    // already over the limit can make this negative, which admits nothing.
    const int available = MaxLength - (ACurrentLength - ASelectedLength);
    return GraphemePrefix(text, available);
}

QString TEditInputRules::FitWhole(const QString &AText) const
{
    return MaxLength > 0 ? GraphemePrefix(AText, MaxLength) : AText;
}

QInputMethodEvent *TEditInputRules::AdmitInputMethod(const QInputMethodEvent &AEvent,
                                                     int ACurrentLength, int ASelectedLength) const
{
    const QString commit = AEvent.commitString();
    if (commit.isEmpty())
        return nullptr;
    // A replacement range removes text before the commit is inserted.
    const int replaced = std::max(ASelectedLength, AEvent.replacementLength());
    const QString admitted = Admit(commit, ACurrentLength, replaced);
    if (admitted == commit)
        return nullptr;
    // The caller owns the new event.
    auto *event = new QInputMethodEvent(AEvent.preeditString(), AEvent.attributes());
    event->setCommitString(admitted, AEvent.replacementStart(), AEvent.replacementLength());
    return event;
}

bool IsTypedText(const QKeyEvent *AEvent)
{
    const QString text = AEvent->text();
    // Backspace and Enter carry control characters, which isPrint rejects.
    return !text.isEmpty() && text.at(0).isPrint()
           && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

int InputTextLength(const QLineEdit &AEdit)
{
    return static_cast<int>(AEdit.text().size());
}

int InputTextLength(const QPlainTextEdit &AEdit)
{
    return static_cast<int>(AEdit.toPlainText().size());
}

int InputSelectionLength(const QLineEdit &AEdit)
{
    return AEdit.selectionLength();
}

int InputSelectionLength(const QPlainTextEdit &AEdit)
{
    const QTextCursor cursor = AEdit.textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void InsertInputText(QLineEdit &AEdit, const QString &AText)
{
    // Replaces the selection, as Admit assumed.
    AEdit.insert(AText);
}

void InsertInputText(QPlainTextEdit &AEdit, const QString &AText)
{
    AEdit.insertPlainText(AText);
}
