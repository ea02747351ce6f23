#include "app/update_page.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

namespace {

// A server that accepts the connection and then says nothing must not keep the load going for
// ever.
constexpr int kTransferTimeoutMs = 30000;

QString DecodePage(const QByteArray& bytes) {
  const auto declared = QStringConverter::encodingForHtml(bytes);
  QStringDecoder decoder(declared.value_or(QStringConverter::Utf8));
  return decoder(bytes);
}

}  // namespace

TUpdatePage::TUpdatePage(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {}

TUpdatePage::~TUpdatePage() { Abort(); }

void TUpdatePage::Load(const QUrl& url) {
  Abort();
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::finished, this, &TUpdatePage::ReplyFinished);
}

void TUpdatePage::Abort() {
  // Aborting finishes the reply; its end must not be reported.
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void TUpdatePage::ReplyFinished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  if (reply->error() == QNetworkReply::NoError) {
    emit loaded(DecodePage(reply->readAll()));
  } else {
    emit failed(reply->errorString());
  }
}
