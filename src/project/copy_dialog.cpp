/*
 * Runs a project copy or move behind a modal progress dialog. A one-shot timer creates the worker
 * thread, whose queued signals then drive the label, the bar and the closing of the dialog. The
 * slots run on the UI thread and use thread_ as their state: it is null before the timer fires and
 * again once the worker has been collected, so signals delivered late are ignored.
 */
#include "project/copy_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "project/project_settings.h"
#include "widgets/message_service.h"

bool CopyProjectFiles(const TProjectSettings& source, const TProjectSettings& target, bool copy,
                      QWidget* parent) {
  TCopyJob job{source.Directory(), source.Name(), target.Directory(), target.Name(), copy};
  Tfcopyfile dialog(std::move(job), parent);
  return dialog.exec() == QDialog::Accepted;
}

Tfcopyfile::Tfcopyfile(TCopyJob job, QWidget* parent) : QDialog(parent), job_(std::move(job)) {
  setObjectName(QStringLiteral("fcopyfile"));
  setWindowTitle(job_.copy ? QStringLiteral("Copying the project ...")
                           : QStringLiteral("Moving the project ..."));
  lbmsg = new QLabel(QStringLiteral("Preparing ..."), this);
  lbmsg->setObjectName(QStringLiteral("lbmsg"));
  // Long paths must not widen the dialog with every file.
  lbmsg->setMinimumWidth(420);
  lbmsg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  pb = new QProgressBar(this);
  pb->setObjectName(QStringLiteral("pb"));
  pb->setValue(0);
  btncancel = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel->setObjectName(QStringLiteral("btncancel"));
  connect(btncancel, &QPushButton::clicked, this, &Tfcopyfile::btncancelClick);
  threadtimer = new QTimer(this);
  threadtimer->setObjectName(QStringLiteral("threadtimer"));
  threadtimer->setSingleShot(true);
  threadtimer->setInterval(1000);
  connect(threadtimer, &QTimer::timeout, this, &Tfcopyfile::threadtimerTimer);
  // The timeout needs a running event loop, so the worker starts inside exec(), not during
  // construction.
  threadtimer->start();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbmsg);
  layout->addWidget(pb);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btncancel);
  layout->addLayout(buttons);
}

// The worker's destructor stops and waits, so no thread outlives the dialog.
Tfcopyfile::~Tfcopyfile() = default;

void Tfcopyfile::threadtimerTimer() {
  lbmsg->setText(QStringLiteral("Preparing ..."));
  thread_ = std::make_unique<TFileCopyThread>(job_);
  // Queued: the slots run on this thread, between the worker's steps.
  connect(thread_.get(), &TFileCopyThread::copyStatus, this, &Tfcopyfile::CopyStatus,
          Qt::QueuedConnection);
  connect(thread_.get(), &TFileCopyThread::copyProgress, this, &Tfcopyfile::CopyProgress,
          Qt::QueuedConnection);
  connect(thread_.get(), &TFileCopyThread::copyDone, this, &Tfcopyfile::CopyDone,
          Qt::QueuedConnection);
  // Started only after all three connections are made, so that no early status or count is lost.
  thread_->start();
}

void Tfcopyfile::CopyStatus(const QString& text, bool showBox) {
  // Texts still queued when Cancel collected the worker would hide "Canceled".
  if (!thread_) return;
  lbmsg->setText(text);
  if (!showBox) return;
  Messages().ShowMessage(this, text);
  // The worker waits in ShowError() for this call. thread_ is tested again in case the worker was
  // collected while the message was open.
  if (thread_) thread_->Acknowledge();
}

void Tfcopyfile::CopyProgress(int value, bool isMaximum) {
  if (!thread_) return;
  if (isMaximum) {
    // A progress bar whose minimum and maximum are both 0 shows a busy indicator, so a job with 0
    // files gets the maximum 1.
    pb->setMaximum(std::max(value, 1));
  } else {
    pb->setValue(value);
  }
}

void Tfcopyfile::CopyDone(bool success) {
  if (!thread_) return;
  // The destructor waits for the thread, so it has ended before exec() returns to the caller.
  thread_.reset();
  btncancel->setEnabled(false);
  done(success ? QDialog::Accepted : QDialog::Rejected);
}

void Tfcopyfile::btncancelClick() {
  lbmsg->setText(QStringLiteral("Cancelling ..."));
  btncancel->setEnabled(false);
  // Cancel can come before the timer fires; without this a worker could still start while the
  // message below is open.
  threadtimer->stop();
  if (thread_) {
    thread_.reset();  // asks it to stop and waits for the file in hand
    lbmsg->setText(QStringLiteral("Canceled"));
  }
  Messages().ShowMessage(this, QStringLiteral("Canceled"));
  // A copyDone still in the queue cannot change this result, because CopyDone() returns at once
  // when thread_ is null.
  done(QDialog::Rejected);
}

void Tfcopyfile::reject() {
  // With no worker there is nothing to interrupt, so the dialog closes without a question.
  if (!thread_) {
    QDialog::reject();
    return;
  }
  const auto answer = Messages().Ask(
      this, QStringLiteral("Files are being copied or moved. Do you really want to cancel?"),
      QMessageBox::Yes | QMessageBox::No);
  // The worker may have finished while the question was open; its result then stands.
  if (answer == QMessageBox::Yes && thread_) btncancelClick();
}
