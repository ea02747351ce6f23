#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TCodeIntelligence;
class TLspClient;
class Tfeditor;

// The document sync of one editor: while it holds a PHP document with a file name, the
// language server knows the document (didOpen) and hears of every edit as an incremental
// change (TEditorChanges); a new name closes the old document and opens the new one, a text
// loaded anew (LoadText, SetText) opens it afresh, and the editor going closes it.
//
// A child of the editor it serves, made by TCodeIntelligence. UI thread only.
class TEditorSync final : public QObject {
  Q_OBJECT

 public:
  // Attaches to `editor`, which owns it; `owner` (not owned) gives the client to talk to and
  // may go before the editor.
  TEditorSync(Tfeditor* editor, TCodeIntelligence* owner);
  // Closes the document at the server.
  ~TEditorSync() override;

  // The sync part of `editor`, or null when it has none.
  static TEditorSync* Of(const Tfeditor* editor);

  Tfeditor* Editor() const { return editor_; }
  // The path the document is open under at `client`; empty when it is not open there.
  QString OpenPath(const TLspClient* client) const;
  // Opens the document at `client` (the owner's new one) when it is a PHP document; the
  // client it was open at is gone or going and is not told.
  void OpenAt(TLspClient* client);
  // The document was saved.
  void Saved();

 private:
  // Closes the document at the client and opens it again as the editor holds it now.
  void Reopen();
  void Close();

  Tfeditor* editor_;
  QPointer<TCodeIntelligence> owner_;
  QPointer<TLspClient> client_;  // the one the document is open at
  QString path_;                 // its path there; empty when not open
};
