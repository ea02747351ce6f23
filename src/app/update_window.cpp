/*
 * Shows the update page in a text browser, with the schedule choice below, and fills the browser
 * in one of two ways. Either ShowLoadedPage hands over the text before the window opens, or the
 * first showEvent calls Navigate, whose TUpdatePage later delivers the page or an error by signal.
 * `navigated_` is set on both ways, so a window starts at most one load. SelectedFrequency lets
 * the caller read the choice, which is not stored here.
 */
#include "app/update_window.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/update_page.h"
#include "app/update_schedule.h"
#include "widgets/desktop_service.h"
#include "widgets/object_name.h"

namespace {

QString ErrorPage(const QUrl& url, const QString& reason) {
  // A single arg call fills both places in one pass, so a "%2F" in the address is not mistaken for
  // the place of the reason.
  return QStringLiteral(
             "<h3>The update page could not be loaded.</h3><p>%1</p><p>%2</p>"
             "<p>Check the connection to the internet, or open the page in your web "
             "browser with the link below.</p>")
      .arg(url.toString().toHtmlEscaped(), reason.toHtmlEscaped());
}

}  // namespace

Tfgetlatestversion::Tfgetlatestversion(const QUrl& pageUrl, const QDate& lastCheck, QWidget* parent)
    : QDialog(parent), pageUrl_(pageUrl), page_(new TUpdatePage(this)) {
  setObjectName(QStringLiteral("fgetlatestversion"));
  setWindowTitle(QStringLiteral("Check the latest version"));
  resize(640, 480);

  browser = named(new QTextBrowser(this), "browser");
  // Links lead out of the update page: the desktop's browser shows them properly.
  browser->setOpenLinks(false);
  // Relative links need the page's address: "setup.html" clicked on ".../updates4php.html?a=5"
  // opens ".../setup.html".
  connect(browser, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& link) { Desktop().OpenUrl(pageUrl_.resolved(link)); });

  lbopen = named(new QLabel(this), "lbopen");
  lbopen->setText(QStringLiteral("<a href=\"%1\">Open this page in your web browser</a>")
                      .arg(pageUrl_.toString().toHtmlEscaped()));
  // A label's links answer only the mouse by default; the keyboard flag lets them be reached and
  // opened by key.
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
  bottom->addWidget(new QLabel(QStringLiteral("Last check: "), this));
  bottom->addWidget(lblastcheck);
  bottom->addStretch(1);
  bottom->addWidget(btnclose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser, 1);
  layout->addWidget(lbopen);
  layout->addLayout(bottom);

  connect(page_, &TUpdatePage::loaded, browser, &QTextBrowser::setHtml);
  connect(page_, &TUpdatePage::failed, this,
          [this](const QString& reason) { browser->setHtml(ErrorPage(pageUrl_, reason)); });
}

void Tfgetlatestversion::ShowLoadedPage(const QString& html) {
  // Must be set before the window shows: otherwise showEvent starts a load whose result replaces
  // `html`.
  navigated_ = true;
  browser->setHtml(html);
}

bool Tfgetlatestversion::PageLoading() const { return page_->Loading(); }

// The constructor checks no button, so this gives kUpdateNever until one is checked.
int Tfgetlatestversion::SelectedFrequency() const {
  if (rbweekly->isChecked()) return kUpdateWeekly;
  if (rbmonthly->isChecked()) return kUpdateMonthly;
  return kUpdateNever;
}

void Tfgetlatestversion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show finds false here; hiding and showing the window again keeps the page it
  // has.
  if (!std::exchange(navigated_, true)) Navigate();
}

void Tfgetlatestversion::Navigate() {
  // Put in before the load starts, so the page or the error replaces it and not the other way
  // round.
  browser->setPlainText(QStringLiteral("Loading ") + pageUrl_.toString() + QStringLiteral(" ..."));
  page_->Load(pageUrl_);
}
