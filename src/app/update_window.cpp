#include "app/update_window.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/update_schedule.h"
#include "widgets/desktop_service.h"
#include "widgets/object_name.h"

namespace {

// A server that accepts the connection and then says nothing must not leave the window
// loading for ever.
constexpr int kTransferTimeoutMs = 30000;

// The page's own encoding when it declares one (byte order mark or meta charset), else UTF-8.
QString DecodePage(const QByteArray& bytes) {
  const auto declared = QStringConverter::encodingForHtml(bytes);
  QStringDecoder decoder(declared.value_or(QStringConverter::Utf8));
  return decoder(bytes);
}

QString ErrorPage(const QUrl& url, const QString& reason) {
  return QStringLiteral(
             "<h3>The update page could not be loaded.</h3><p>%1</p><p>%2</p>"
             "<p>Check the connection to the internet, or open the page in your web "
             "browser with the link below.</p>")
      .arg(url.toString().toHtmlEscaped(), reason.toHtmlEscaped());
}

}  // namespace

Tfgetlatestversion::Tfgetlatestversion(const QUrl& pageUrl, const QDate& lastCheck, QWidget* parent)
    : QDialog(parent), pageUrl_(pageUrl), network_(new QNetworkAccessManager(this)) {
  setObjectName(QStringLiteral("fgetlatestversion"));
  setWindowTitle(QStringLiteral("Check the latest version"));
  resize(640, 480);

  browser = named(new QTextBrowser(this), "browser");
  // Links lead out of the update page: the desktop's browser shows them properly.
  browser->setOpenLinks(false);
  connect(browser, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& link) { Desktop().OpenUrl(pageUrl_.resolved(link)); });

  lbopen = named(new QLabel(this), "lbopen");
  lbopen->setText(QStringLiteral("<a href=\"%1\">Open this page in your web browser</a>")
                      .arg(pageUrl_.toString().toHtmlEscaped()));
  lbopen->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(lbopen, &QLabel::linkActivated, this, [this] { Desktop().OpenUrl(pageUrl_); });

  rbweekly = named(new QRadioButton(QStringLiteral("Weekly"), this), "rbweekly");
  rbmonthly = named(new QRadioButton(QStringLiteral("Monthly"), this), "rbmonthly");
  rbnever = named(new QRadioButton(QStringLiteral("Never"), this), "rbnever");
  auto* choices = new QButtonGroup(this);
  for (QRadioButton* choice : {rbweekly, rbmonthly, rbnever}) choices->addButton(choice);
  lblastcheck =
      named(new QLabel(lastCheck.toString(QStringLiteral("yyyy-MM-dd")), this), "lblastcheck");
  btnclose = named(new QPushButton(QStringLiteral("Close"), this), "btnclose");
  connect(btnclose, &QPushButton::clicked, this, &QDialog::accept);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Check the latest version "), this));
  for (QRadioButton* choice : {rbweekly, rbmonthly, rbnever}) bottom->addWidget(choice);
  bottom->addSpacing(16);
  bottom->addWidget(new QLabel(QStringLiteral("Last check : "), this));
  bottom->addWidget(lblastcheck);
  bottom->addStretch(1);
  bottom->addWidget(btnclose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser, 1);
  layout->addWidget(lbopen);
  layout->addLayout(bottom);
}

Tfgetlatestversion::~Tfgetlatestversion() {
  // Aborting finishes the reply; its end must not reach a window that is going away.
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
}

int Tfgetlatestversion::SelectedFrequency() const {
  if (rbweekly->isChecked()) return kUpdateWeekly;
  if (rbmonthly->isChecked()) return kUpdateMonthly;
  return kUpdateNever;
}

void Tfgetlatestversion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!std::exchange(navigated_, true)) Navigate();
}

void Tfgetlatestversion::Navigate() {
  browser->setPlainText(QStringLiteral("Loading ") + pageUrl_.toString() + QStringLiteral(" ..."));
  QNetworkRequest request(pageUrl_);
  request.setTransferTimeout(kTransferTimeoutMs);
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::finished, this, &Tfgetlatestversion::ReplyFinished);
}

void Tfgetlatestversion::ReplyFinished() {
  QNetworkReply* reply = reply_;
  reply->deleteLater();
  if (reply->error() == QNetworkReply::NoError) {
    browser->setHtml(DecodePage(reply->readAll()));
  } else {
    browser->setHtml(ErrorPage(pageUrl_, reply->errorString()));
  }
  reply_ = nullptr;
}
