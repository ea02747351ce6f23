/*
 * Keeps two parallel records of the open documents, the tabs of the page control and the list
 * documents_, and joins them by editor pointer, so tab order and list order need not agree.
 * Opening paths build a complete editor first and then hand it to addDocument; closing goes
 * through closeDocument, which drops the list entry before the tab. Saves pass through
 * writeDocument into the queue, and its callback leads to adoptSave, where a document takes on a
 * new name or format after success. Until then pendingSaves_ remembers where each unfinished save
 * goes, so a later plain save can follow it.
 */
#include "editor/file_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <memory>

#include "base/path_helpers.h"
#include "base/regular_file.h"
#include "editor/editor_window.h"
#include "editor/lent_text.h"
#include "editor/recovery_store.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_service.h"

namespace {

constexpr int kRecentFileCapacity = 11;

// Five newlines put four empty lines between the opening and closing tags.
const char kTemplate[] = "<?php\n\n\n\n\n?>";

// Works on the text of the path alone, so it also serves names without a file: "Untitled1.php"
// comes back unchanged.
QString baseName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

TFileManager::TFileManager(QTabWidget* pcmain, TFunctionHintDatabase* hints, QWidget* window)
    : QObject(window),
      pcmain_(pcmain),
      hints_(hints),
      window_(window),
      recentFiles_(QStringLiteral("recently.txt"), kRecentFileCapacity) {
  recentFiles_.Load();
  connect(pcmain_, &QTabWidget::currentChanged, this, &TFileManager::changed);
}

// Save callbacks use this object's lists and widgets, so they must have run before anything is
// torn down.
TFileManager::~TFileManager() {
  // The window goes: every save asked for lands first.
  saves_.WaitForAll();
  QString error;
  if (!recentFiles_.Save(&error)) qWarning("%s", qUtf8Printable(error));
  // The list is emptied before the first editor goes: deleting a tab page can change the current
  // tab and so emit changed, and its listeners must not find entries whose editors are already
  // deleted.
  for (const TOpenFileInfo& document : std::exchange(documents_, {})) delete document.Editor;
}

// Null when there is no tab, and also when the current page is some other kind of widget.
Tfeditor* TFileManager::ActiveEditor() const {
  return qobject_cast<Tfeditor*>(pcmain_->currentWidget());
}

// The pointer leads into documents_, so it holds only until a document is added or removed.
const TOpenFileInfo* TFileManager::ActiveDocument() const {
  const int index = indexOfEditor(ActiveEditor());
  return index < 0 ? nullptr : &documents_[index];
}

int TFileManager::indexOfEditor(const Tfeditor* editor) const {
  if (!editor) return -1;
  for (int i = 0; i < documents_.size(); ++i) {
    if (documents_[i].Editor == editor) return i;
  }
  return -1;
}

// Compares the path as an exact, case-sensitive string, without resolving links or relative parts.
// The result points into documents_ and must not be kept across a change of that list.
TOpenFileInfo* TFileManager::find(const QString& path) {
  for (TOpenFileInfo& document : documents_) {
    if (document.FileName == path) return &document;
  }
  return nullptr;
}

// The editor has no parent until addDocument puts it in a tab, so a caller that gives up before
// then must delete it. The reserved keys are read only here: a later SetReservedKeys does not
// reach editors that exist already.
Tfeditor* TFileManager::newEditor() {
  auto* editor = new Tfeditor(hints_);
  editor->ReleaseKeys(reservedKeys_);
  connect(editor, &Tfeditor::stateChanged, this, &TFileManager::changed);
  emit editorCreated(editor);
  return editor;
}

// Adding the first tab or switching to the new one emits changed before the list entry exists,
// when ActiveEditor is set but ActiveDocument is still null. The last emit tells listeners again
// once both are in place.
void TFileManager::addDocument(const TOpenFileInfo& document, const QString& caption) {
  pcmain_->setCurrentIndex(pcmain_->addTab(document.Editor, caption));
  documents_.append(document);
  document.Editor->setFocus();
  emit changed();
}

// The counter only grows, so closing Untitled1.php does not free its number: the next new document
// is Untitled2.php.
void TFileManager::NewFile() {
  ++untitledCounter_;
  TOpenFileInfo document;
  document.FileName = QStringLiteral("Untitled%1.php").arg(untitledCounter_);
  document.IsNew = true;
  document.Editor = newEditor();
  document.Editor->SetText(QString::fromLatin1(kTemplate));
  addDocument(document, document.FileName);
}

bool TFileManager::OpenFile(const QString& path) {
  if (path.isEmpty()) return false;
  if (TOpenFileInfo* open = find(path)) {
    pcmain_->setCurrentWidget(open->Editor);
    return true;
  }
  if (!QFileInfo::exists(path)) {
    Messages().ShowMessage(window_, QStringLiteral("The file does not exist."));
    return false;
  }
  // Every way of opening a document comes here, and only a regular file gets past this: a FIFO
  // or a device would block the program or never end.
  TRegularFile file;
  std::optional<bool> binary;
  // An empty result from LooksBinary is treated like a failed open, with the message taken from
  // the file. The short circuit keeps the check from running on a file that did not open.
  if (!file.Open(path) || !(binary = LooksBinary(file))) {
    Messages().ShowMessage(window_, file.ErrorText());
    return false;
  }
  if (*binary && Messages().Ask(window_,
                                QStringLiteral("%1 looks like a binary file: it holds NUL bytes. "
                                               "Open it anyway?")
                                    .arg(path),
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return false;
  }
  // Read in full before the tab exists, so a file that cannot be read leaves nothing half-made.
  TOpenFileInfo document;
  document.FileName = path;
  document.Editor = newEditor();
  if (!document.Editor->LoadText(
          [&](TTextSink& sink) { return DecodeDocumentStream(file, sink, document.Format); })) {
    // Neither the tabs nor documents_ know this editor yet, so it has to be deleted here.
    delete document.Editor;
    Messages().ShowMessage(window_, file.ErrorText());
    return false;
  }
  document.Editor->SetLineBreak(document.Format.lineBreak);
  document.Editor->SetFileName(path);
  recentFiles_.Add(path);
  addDocument(document, baseName(path));
  return true;
}

void TFileManager::OpenReadOnlyCopy(const QString& path, const QByteArray& bytes) {
  if (TOpenFileInfo* open = find(path)) {
    pcmain_->setCurrentWidget(open->Editor);
    return;
  }
  const TDecodedDocument decoded = DecodeDocument(bytes);
  TOpenFileInfo document;
  document.FileName = path;
  document.ReadOnly = true;
  document.Format = decoded.format;
  document.Editor = newEditor();
  document.Editor->SetText(decoded.text);
  document.Editor->SetLineBreak(decoded.format.lineBreak);
  document.Editor->SetFileName(path);
  document.Editor->SetReadOnly(true);
  addDocument(document, baseName(path));
}

// The returned pointer leads into documents_ and is meant for immediate use by the save functions.
TOpenFileInfo* TFileManager::documentToSave() {
  const int index = indexOfEditor(ActiveEditor());
  if (index >= 0) return &documents_[index];
  Messages().ShowMessage(window_, QStringLiteral("Please specify a file to be saved."));
  return nullptr;
}

bool TFileManager::StartSaveActive() {
  TOpenFileInfo* document = documentToSave();
  return document && saveDocument(*document, false);
}

bool TFileManager::StartSaveActiveAs(bool move) {
  TOpenFileInfo* document = documentToSave();
  return document && saveDocumentAs(*document, move, false);
}

bool TFileManager::StartSaveAll() { return saveAll(false); }

bool TFileManager::SaveActive() {
  TOpenFileInfo* document = documentToSave();
  return document && saveDocument(*document, true);
}

bool TFileManager::SaveActiveAs(bool move) {
  TOpenFileInfo* document = documentToSave();
  return document && saveDocumentAs(*document, move, true);
}

bool TFileManager::SaveAll() { return saveAll(true); }

// With `wait`, each document is on disk before the next one is looked at. Without it, the loop
// only queues the saves, and false means that one was not started; those queued earlier still run.
bool TFileManager::saveAll(bool wait) {
  for (int i = 0; i < documents_.size(); ++i) {
    if (documents_[i].Editor->IsModified() && !saveDocument(documents_[i], wait)) return false;
  }
  return true;
}

bool TFileManager::refuseReadOnlyCopy(const TOpenFileInfo& document) {
  if (!document.ReadOnly) return false;
  Messages().ShowMessage(window_, QStringLiteral("%1 is a read-only copy and cannot be saved.")
                                      .arg(baseName(document.FileName)));
  return true;
}

// Searches from the newest pending save backwards. If a.php is being saved as b.php and the user
// saves again, the document is still named a.php, yet the second save must go to b.php. For a new
// document this also avoids asking for a name twice.
std::optional<TFileManager::TSaveTarget> TFileManager::nextTarget(
    const TOpenFileInfo& document) const {
  for (auto save = pendingSaves_.rbegin(); save != pendingSaves_.rend(); ++save) {
    if (save->first == document.Editor) return save->second;
  }
  if (document.IsNew) return std::nullopt;
  return TSaveTarget{document.FileName, document.Format};
}

bool TFileManager::saveDocument(TOpenFileInfo& document, bool wait) {
  if (refuseReadOnlyCopy(document)) return false;
  const std::optional<TSaveTarget> target = nextTarget(document);
  if (!target) return saveDocumentAs(document, false, wait);
  return writeDocument(document, *target, false, false, wait);
}

// The read-only check is repeated here because Save As commands arrive without passing through
// saveDocument.
bool TFileManager::saveDocumentAs(TOpenFileInfo& document, bool move, bool wait) {
  if (refuseReadOnlyCopy(document)) return false;
  const std::optional<TFileDialogs::TSaveChoice> choice = FileDialogs().SaveFileName(
      window_, document.FileName, EncodingNames(), EncodingIndex(document.Format));
  if (!choice) return false;
  // The chosen encoding goes into a copy. The document's own format changes in adoptSave, so a
  // cancelled or failed save leaves it as it was.
  TDocumentFormat format = document.Format;
  ApplyEncodingIndex(choice->encodingIndex, format);
  return writeDocument(document, TSaveTarget{choice->path, format}, true, move, wait);
}

// Text, edit count and target are all fixed at the time of the call, so later edits or tab changes
// do not alter what this request means.
bool TFileManager::writeDocument(TOpenFileInfo& document, const TSaveTarget& target, bool saveAs,
                                 bool move, bool wait) {
  Tfeditor* editor = document.Editor;
  // Empty means that nothing is deleted: a new document has no old file, and moving a file onto
  // its own path must not remove what was just written.
  const QString removeOld =
      move && !document.IsNew && document.FileName != target.path ? document.FileName : QString();
  // Shared with the callback, because without `wait` this function returns before the save has
  // ended and a plain local would be gone.
  const auto saved = std::make_shared<bool>(false);
  TSaveQueue::TRequest request;
  request.path = target.path;
  request.format = target.format;
  request.text = editor->LendText();
  request.allowLoss = [this, name = baseName(target.path)] {
    return Messages().Ask(window_,
                          QStringLiteral("Some characters of %1 cannot be stored as ANSI and "
                                         "would be written as '?'. Save anyway?")
                              .arg(name),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  // The guarded pointer turns null if the editor is deleted meanwhile. The file is then still
  // written, but there is no document left to update.
  request.finished = [this, editor = QPointer<Tfeditor>(editor), target,
                      edits = editor->EditCount(), saveAs, removeOld,
                      saved](TSaveOutcome outcome, const QString& error) {
    // Removed before the message and the signals below, so that a save started from within them
    // does not take this finished one for a pending target.
    pendingSaves_.pop_front();  // saves end in the order they were asked for
    if (outcome == TSaveOutcome::Failed) Messages().ShowMessage(window_, error);
    *saved = outcome == TSaveOutcome::Saved;
    if (*saved && editor) adoptSave(editor, target, edits, saveAs, removeOld);
  };
  // Entered before the request is queued, so the callback finds its entry whenever it runs. The
  // callback pops the front blindly, so each request needs exactly one entry, added in queue
  // order.
  pendingSaves_.emplace_back(editor, target);
  saves_.Add(std::move(request));
  // Waiting covers the whole queue, but the result is that of this request alone.
  return !wait || (saves_.WaitForAll() && *saved);
}

// The edit count decides whether the text is still the one written: if the save began at count 7
// and a keystroke made it 8, the document stays modified although the save succeeded.
void TFileManager::adoptSave(Tfeditor* editor, const TSaveTarget& target, quint64 edits,
                             bool saveAs, const QString& removeOld) {
  const int index = indexOfEditor(editor);
  if (index < 0) return;
  // Edits made while the bytes were written are not in the file: the document stays modified.
  if (editor->EditCount() == edits) editor->SetModified(false);
  TOpenFileInfo& document = documents_[index];
  // A plain save that followed a Save As goes where that did, even when that one failed.
  if (saveAs || document.IsNew || document.FileName != target.path ||
      !(document.Format == target.format)) {
    document.FileName = target.path;
    document.Format = target.format;
    document.IsNew = false;
    editor->SetFileName(target.path);
    // The old file goes only now, when the new one is known to be written.
    if (!removeOld.isEmpty()) QFile::remove(removeOld);
    UpdateTabCaptions();
    emit changed();
  }
  // Comes last, so listeners already see the new name, format and modified state.
  emit documentSaved(editor, target.path);
}

bool TFileManager::CloseActive() {
  const int index = indexOfEditor(ActiveEditor());
  if (index < 0) {
    Messages().ShowMessage(window_, QStringLiteral("Please specify the file to be closed."));
    return false;
  }
  return closeDocument(index, true);
}

// Each close removes entry 0 and the next document moves up, so the index stays the same.
bool TFileManager::CloseAll() {
  while (!documents_.isEmpty()) {
    if (!closeDocument(0, true)) return false;
  }
  return true;
}

// The active editor is noted before the loop, since closing tabs may change which is active. The
// index advances only past the kept document; after a close the next one has slid into place.
bool TFileManager::CloseOthers() {
  const Tfeditor* keep = ActiveEditor();
  for (int i = 0; i < documents_.size();) {
    if (documents_[i].Editor == keep) {
      ++i;
    } else if (!closeDocument(i, true)) {
      return false;
    }
  }
  return true;
}

bool TFileManager::closeDocument(int index, bool ask) {
  Tfeditor* editor = documents_[index].Editor;
  // A save under way may leave nothing to ask about: it ends first (the tab goes anyway).
  if (ask && editor->IsModified() && saves_.IsBusy() && !saves_.WaitForAll()) return false;
  // Found again: a message about a save that ended may have let other things happen.
  index = indexOfEditor(editor);
  // The document is already closed, which is what the caller wanted, so this counts as success.
  if (index < 0) return true;
  if (ask && editor->IsModified()) {
    const QMessageBox::StandardButton answer =
        Messages().Ask(window_,
                       QStringLiteral("Save changes to ") + baseName(documents_[index].FileName) +
                           QLatin1Char('?'),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // Waits for the result, because the editor with its text is deleted below. A new document asks
    // for a name here, and cancelling that dialog also cancels the close.
    if (answer == QMessageBox::Yes && !saveDocument(documents_[index], true)) return false;
    index = indexOfEditor(editor);
    if (index < 0) return true;
  }
  documents_.takeAt(index);
  // Must be read before the tab goes, since removing it makes another one current.
  const bool wasActive = editor == ActiveEditor();
  pcmain_->removeTab(pcmain_->indexOf(editor));
  // QTabWidget::removeTab only takes the page out and does not delete it.
  delete editor;
  // The document before the closed one in the list becomes active: with a, b and c open, closing b
  // shows a. For the first document the tab widget's own choice stands.
  if (wasActive && index > 0) pcmain_->setCurrentWidget(documents_[index - 1].Editor);
  emit changed();
  return true;
}

// Goes through the whole list even after a modified document is found, because every caption needs
// refreshing.
bool TFileManager::UpdateTabCaptions() {
  bool anyModified = false;
  for (const TOpenFileInfo& document : documents_) {
    const bool modified = document.Editor->IsModified();
    anyModified = anyModified || modified;
    const QString caption =
        (modified ? QStringLiteral("* ") : QString()) + baseName(document.FileName);
    const int tab = pcmain_->indexOf(document.Editor);
    if (pcmain_->tabText(tab) != caption) pcmain_->setTabText(tab, caption);
  }
  return anyModified;
}

QString TFileManager::ActiveFileName() const {
  const TOpenFileInfo* document = ActiveDocument();
  return document ? document->FileName : QString();
}

bool TFileManager::IsActiveModified() const {
  const Tfeditor* editor = ActiveEditor();
  return editor && editor->IsModified();
}

bool TFileManager::IsActiveReadOnlyCopy() const {
  const TOpenFileInfo* document = ActiveDocument();
  return document && document->ReadOnly;
}

bool TFileManager::ActiveHasText() const {
  const Tfeditor* editor = ActiveEditor();
  return editor && editor->HasText();
}

// Unsaved edits are dropped without a question. The loop ends at the first match, as the close has
// shifted the indexes.
void TFileManager::CloseDocumentByPath(const QString& path) {
  for (int i = 0; i < documents_.size(); ++i) {
    if (documents_[i].FileName == path) {
      closeDocument(i, false);
      return;
    }
  }
}

void TFileManager::RenameDocument(const QString& oldPath, const QString& newPath) {
  if (TOpenFileInfo* document = find(oldPath)) {
    document->FileName = newPath;
    document->Editor->SetFileName(newPath);
    UpdateTabCaptions();
    emit changed();
  }
}

// The trailing separators keep a sibling such as /a/src2 out when /a/src is renamed. With /a/src/
// becoming /a/lib/, the first 7 characters of /a/src/x/y.php are cut and the result is
// /a/lib/x/y.php. New documents are skipped, since their names are not paths.
void TFileManager::RenameDocumentsUnder(const QString& oldFolder, const QString& newFolder) {
  QString from = oldFolder;
  QString to = newFolder;
  AddTrailingSeparator(from);
  AddTrailingSeparator(to);
  for (TOpenFileInfo& document : documents_) {
    if (document.IsNew || !document.FileName.startsWith(from, PlatformCaseRule())) continue;
    document.FileName = to + document.FileName.mid(from.size());
    document.Editor->SetFileName(document.FileName);
  }
  UpdateTabCaptions();
  emit changed();
}

// A copy that fails is logged and the others are still tried. A new document passes an empty path,
// as its "UntitledN.php" names no file.
int TFileManager::WriteRecoveryCopies() {
  int written = 0;
  for (const TOpenFileInfo& document : documents_) {
    if (!document.Editor->IsModified()) continue;
    QString error;
    if (SaveRecoveryCopy(document.IsNew ? QString() : document.FileName,
                         document.Editor->Utf8Text(), &error)) {
      ++written;
    } else {
      qWarning("%s", qUtf8Printable(error));
    }
  }
  return written;
}

void TFileManager::OpenRecovered(const TRecoveryEntry& entry) {
  TDecodedDocument copy;
  QString error;
  if (!ReadDocumentFile(entry.copyPath, copy, &error)) {
    Messages().ShowMessage(window_, error);
    return;
  }
  // When the original is gone, cannot be opened or is declined as binary, the text lands in a new
  // document instead of being lost.
  if (!entry.originalPath.isEmpty() && QFileInfo::exists(entry.originalPath) &&
      OpenFile(entry.originalPath)) {
    // The file's own encoding stays; only the text comes from the copy.
    find(entry.originalPath)->Editor->ReplaceAllText(copy.text);
  } else {
    NewFile();
    // NewFile appends its document, so the last entry is the one just created.
    documents_.last().Editor->ReplaceAllText(copy.text);
  }
  UpdateTabCaptions();
}

int TFileManager::ActiveCaretLine() const {
  const Tfeditor* editor = ActiveEditor();
  return editor ? editor->CaretPos().y() : 0;
}

QString TFileManager::ActiveCaretLineText() const {
  const Tfeditor* editor = ActiveEditor();
  return editor ? editor->LineText(editor->CaretPos().y()) : QString();
}
