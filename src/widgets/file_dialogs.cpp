/*
 * Shows the program's file dialogs through one replaceable object. FileDialogs() hands out the
 * current one, which is the Qt implementation until SetFileDialogs puts another in its place. The
 * open and save dialogs are built and run modally within a single call, so nothing carries over
 * from one to the next.
 */
#include "widgets/file_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

class TQtFileDialogs final : public TFileDialogs {
 public:
  QString OpenFileName(QWidget* parent) override {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("php"));
    dialog.setNameFilters({QStringLiteral("PHP files (*.php)"),
                           QStringLiteral("HTML files (*.html)"), QStringLiteral("Any files (*)")});
    // An accepted dialog is still checked for an empty selection, because first() must not be
    // called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString OpenFileWithFilter(QWidget* parent, const QString& defaultSuffix,
                             const QStringList& filters, const QString& initialPath) override {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(filters);
    // A blank path selects nothing, and the dialog starts where Qt puts it.
    if (!initialPath.trimmed().isEmpty()) dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString ExistingDirectory(QWidget* parent, const QString& title,
                            const QString& startFolder) override {
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
  }

  std::optional<TSaveChoice> SaveFileName(QWidget* parent, const QString& suggested,
                                          const QStringList& encodings,
                                          int encodingIndex) override {
    // The platform dialog cannot take an extra control; Qt's own one can.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(suggested);
    auto* encoding = new QComboBox(&dialog);
    encoding->setObjectName(QStringLiteral("cmbencoding"));
    encoding->addItems(encodings);
    encoding->setCurrentIndex(encodingIndex);
    auto* label = new QLabel(QStringLiteral("&Encoding:"), &dialog);
    // The buddy makes the label's mnemonic, Alt+E, move the focus to the encoding box.
    label->setBuddy(encoding);
    // Qt's own dialog lays out its controls in a grid. With any other layout the two widgets would
    // not be placed, but the preselected encoding would still be returned.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      // Read once, before anything is added, so both widgets share the new row: a grid with rows 0
      // to 3 gives 4.
      const int row = grid->rowCount();
      grid->addWidget(label, row, 0);
      grid->addWidget(encoding, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The index counts in `encodings`, since the box was filled in that order.
    return TSaveChoice{dialog.selectedFiles().first(), encoding->currentIndex()};
  }
};

TQtFileDialogs defaultDialogs;
TFileDialogs* current = &defaultDialogs;

}  // namespace

QString TFileDialogs::OpenFileWithFilter(QWidget*, const QString&, const QStringList&,
                                         const QString&) {
  return {};
}

QString TFileDialogs::ExistingDirectory(QWidget*, const QString&, const QString&) { return {}; }

TFileDialogs& FileDialogs() { return *current; }

// The replacement must outlive its use, as only the pointer is kept.
void SetFileDialogs(TFileDialogs* dialogs) { current = dialogs ? dialogs : &defaultDialogs; }
