// EditboxEx: the tip area (several lines, read-only, coloured text, a visible
// selection mark) and the minute boxes (one line, typed into). The record's
// Text is GBK; the selection is kept in bytes and shown as whole characters.
#include "platform/exui/exui_editbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"
#include "platform/exui/exui_skin.h"
#include "platform/exui/gbk_chars.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"

using namespace exui_skin;

namespace {

// The text as shown, one QChar per GBK character (CR LF as one line break).
QString DisplayText(const std::string& gbk, const std::vector<std::int32_t>& starts) {
  std::string joined = gbk;
  QString whole = CaptionText(joined);
  const auto chars = static_cast<qsizetype>(starts.size()) - 1;
  if (whole.size() == chars) return whole;
  // Bytes that are not GBK: convert character by character to keep the count.
  QString out;
  for (qsizetype i = 0; i < chars; ++i) {
    QString one = CaptionText(gbk.substr(starts[i], starts[i + 1] - starts[i]));
    out += one.size() == 1 ? one.at(0) : QChar(0xFFFD);
  }
  return out;
}

class EditboxExView : public ControlView {
 public:
  EditboxExView(ControlRef ref, QWidget* parent, bool multiline, bool readOnly) : ControlView(ref, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiline) {
      multi_ = new QPlainTextEdit(this);
      multi_->setReadOnly(readOnly);
      multi_->setFrameShape(QFrame::NoFrame);
      multi_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      multi_->viewport()->setAutoFillBackground(false);
      multi_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
      if (readOnly) {
        // The tip area is read, not typed into: it never takes the keyboard.
        multi_->setTextInteractionFlags(Qt::NoTextInteraction);
        multi_->setFocusPolicy(Qt::NoFocus);
      }
      layout->addWidget(multi_);
      setFocusProxy(multi_);
      QObject::connect(multi_, &QPlainTextEdit::textChanged, this, [this] { UserChanged(); });
    } else {
      line_ = new QLineEdit(this);
      line_->setReadOnly(readOnly);
      line_->setAlignment(Qt::AlignCenter);
      layout->addWidget(line_);
      setFocusProxy(line_);
      QObject::connect(line_, &QLineEdit::textEdited, this, [this] { UserChanged(); });
    }
  }

  void Refresh(const ControlRecord& record) override {
    applying_ = true;
    // A styled child does not take the view's design font by itself.
    QWidget* inner = multi_ ? static_cast<QWidget*>(multi_) : line_;
    if (inner->font() != font()) inner->setFont(font());
    const std::string text = record.Text(EditboxEx::Text);
    const std::vector<std::int32_t> starts = GbkCharStarts(text);
    const QString shown = DisplayText(text, starts);
    const QColor colour = FromColorRef(record.Int(EditboxEx::TextColour));
    const int from = CharIndexOfByte(starts, record.selectionStart);
    const int to = CharIndexOfByte(starts, record.selectionStart + record.selectionLength);
    if (multi_) {
      if (multi_->toPlainText() != shown) multi_->setPlainText(shown);
      QPalette palette = multi_->palette();
      palette.setColor(QPalette::Text, colour);
      // The selection mark stays visible when the box has no focus.
      for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, colour);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
      }
      multi_->setPalette(palette);
      QTextCursor cursor(multi_->document());
      cursor.setPosition(static_cast<int>(std::min<qsizetype>(from, shown.size())));
      cursor.setPosition(static_cast<int>(std::min<qsizetype>(to, shown.size())), QTextCursor::KeepAnchor);
      multi_->setTextCursor(cursor);
      multi_->ensureCursorVisible();
    } else {
      if (line_->text() != shown) line_->setText(shown);
      QPalette palette = line_->palette();
      palette.setColor(QPalette::Text, colour);
      // The style draws the focus frame and the selection in it: the skin's.
      palette.setColor(QPalette::Highlight, Accent(this));
      line_->setPalette(palette);
      if (to > from)
        line_->setSelection(from, to - from);
      else if (!line_->hasFocus())
        line_->setCursorPosition(from);
    }
    applying_ = false;
  }

  QString DisplayedText() const override { return multi_ ? multi_->toPlainText() : line_->text(); }
  // The characters marked on screen, for tests.
  QString MarkedText() const { return multi_ ? multi_->textCursor().selectedText() : line_->selectedText(); }

 private:
  // A change the user made: the record takes the new text, then the event.
  void UserChanged() {
    if (applying_) return;
    QString shown = multi_ ? multi_->toPlainText() : line_->text();
    shown.replace(QChar('\n'), QStringLiteral("\r\n"));
    const std::string text = QStringToGbk(shown);
    const int caret = multi_ ? multi_->textCursor().position() : line_->cursorPosition();
    EditControlRecord(Ref(), [&](ControlRecord& r) {
      r.properties[EditboxEx::Text] = text;
      const std::vector<std::int32_t> starts = GbkCharStarts(text);
      r.selectionStart = starts[std::min<std::size_t>(static_cast<std::size_t>(caret), starts.size() - 1)];
      r.selectionLength = 0;
      return false;  // the widget shows it already
    });
    RaiseControlEvent(Ref(), EditboxEx::ContentChanged);
  }

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  bool applying_ = false;
};

}  // namespace

void exui_charuwenben_EditboxEx(ControlRef edit, std::int32_t position, const std::string& text) {
  EditControlRecord(edit, [&](ControlRecord& r) {
    std::string content = r.Text(EditboxEx::Text);
    const auto size = static_cast<std::int32_t>(content.size());
    std::int32_t at = position == -1 ? size : position == -2 ? r.selectionStart : position;
    at = std::clamp(at, 0, size);
    at = WidenToChars(content, at, 0).start;  // never inside a character
    content.insert(static_cast<std::size_t>(at), text);
    r.properties[EditboxEx::Text] = content;
    r.selectionStart = at + static_cast<std::int32_t>(text.size());
    r.selectionLength = 0;
    return true;
  });
}

void exui_zhixuanzhongxinxi_EditboxEx(ControlRef edit, std::int32_t start, std::int32_t length) {
  EditControlRecord(edit, [&](ControlRecord& r) {
    ByteRange range = WidenToChars(r.Text(EditboxEx::Text), start, length);
    r.selectionStart = range.start;
    r.selectionLength = range.length;
    return true;
  });
}

EditSelection EditboxExSelection(ControlRef edit) {
  ControlRecord record;
  if (!SnapshotControl(edit, record)) return {};
  return {record.selectionStart, record.selectionLength};
}

QString EditboxExMarkedText(ControlRef edit) {
  auto* view = dynamic_cast<EditboxExView*>(ViewOf(edit));
  return view ? view->MarkedText() : QString();
}

void RegisterExuiEditbox() {
  ControlKind kind;
  kind.name = EditboxEx::Kind;
  kind.defaults = {{EditboxEx::Text, ""}, {EditboxEx::TextColour, 0}};
  // A new text puts the caret at its start, as a set window text does.
  kind.normaliseWrite = [](ControlRecord& r, std::int32_t number) {
    if (number == EditboxEx::Text) {
      r.selectionStart = 0;
      r.selectionLength = 0;
    }
  };
  kind.createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
    ControlRecord record;
    SnapshotControl(ref, record);
    return new EditboxExView(ref, parent, record.Attribute("multiline").AsInt() != 0,
                             record.Attribute("readonly").AsInt() != 0);
  };
  RegisterControlKind(std::move(kind));
}
