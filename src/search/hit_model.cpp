#include "search/hit_model.h"

#include "search/hit_texts.h"

THitModel::THitModel(QObject* parent) : QAbstractItemModel(parent) {}

void THitModel::Clear(const QString& folder) {
  beginResetModel();
  folder_ = folder;
  files_.clear();
  hits_.clear();
  endResetModel();
}

void THitModel::Append(const TFindHits& hits) {
  if (hits.isEmpty()) return;
  std::vector<TFile> added;
  for (int i = 0; i < hits.size(); ++i) {
    if (i == 0 || hits[i].path != hits[i - 1].path) {
      added.push_back({HitFileLabel(hits[i].path, folder_), int(hits_.size()) + i, 0});
    }
    ++added.back().count;
  }
  const int first = int(files_.size());
  beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
  hits_.insert(hits_.end(), hits.begin(), hits.end());
  files_.insert(files_.end(), added.begin(), added.end());
  endInsertRows();
}

const TFindHit* THitModel::Hit(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || index.internalId() == kFileRow) return nullptr;
  const TFile& file = files_[index.internalId() - 1];
  return &hits_[size_t(file.first + index.row())];
}

QModelIndex THitModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) {
    return row < FileCount() ? createIndex(row, 0, kFileRow) : QModelIndex();
  }
  if (parent.internalId() != kFileRow || parent.row() >= FileCount()) return {};
  if (row >= files_[size_t(parent.row())].count) return {};
  return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex THitModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kFileRow) return {};
  return createIndex(int(child.internalId() - 1), 0, kFileRow);
}

int THitModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return FileCount();
  if (parent.internalId() != kFileRow) return 0;
  return files_[size_t(parent.row())].count;
}

int THitModel::columnCount(const QModelIndex&) const { return 1; }

QVariant THitModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == kFileRow) {
    const TFile& file = files_[size_t(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return HitFileRow(file.label, file.count);
      case PathRole:
      case Qt::ToolTipRole:
        return hits_[size_t(file.first)].path;
      case MarkStartRole:
      case MarkLengthRole:
        return 0;
      default:
        return {};
    }
  }
  const TFindHit& hit = *Hit(index);
  switch (role) {
    case Qt::DisplayRole:
      return HitLineRow(hit).text;
    case MarkStartRole:
      return HitLineRow(hit).markStart;
    case MarkLengthRole:
      return HitLineRow(hit).markLength;
    case PathRole:
      return hit.path;
    default:
      return {};
  }
}
