#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TCodeIntelligence;
class Tfeditor;

// The parameter hint of one editor from the language server's signature help, while a server
// that offers it knows the document: it takes the editor's hint over (SetParamHintProvider), so
// "(" and Ctrl+Shift+Space ask the server, as do the server's own trigger characters (","), and
// the hint follows the caret while it shows. The call tip shows the active signature with the
// active parameter highlighted; without an answer it goes. Without a server the editor's hint
// table answers as before.
//
// A child of the editor, made by TCodeIntelligence. UI thread only.
class TEditorSignatureHelp final : public QObject {
  Q_OBJECT

 public:
  // Attaches to `editor`, which owns it; `owner` is not owned and may go first.
  TEditorSignatureHelp(Tfeditor* editor, TCodeIntelligence* owner);

  static TEditorSignatureHelp* Of(const Tfeditor* editor);

  // The hint the server's answer showed last: the signature and where its active parameter
  // is in it ([start, end) in QString units; empty when none is active).
  struct TShownTip {
    QString text;
    int start = 0;
    int end = 0;
  };
  const TShownTip& ShownTip() const { return shown_; }

 signals:
  void tipShown();

 private:
  // Asks the server for the hint at the caret; false when it cannot answer.
  bool Ask();
  void CharAdded(int character);

  Tfeditor* editor_;
  QPointer<TCodeIntelligence> owner_;
  TShownTip shown_;
};
