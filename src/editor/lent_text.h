#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <mutex>

// Bytes that their owner lends to one reader on another thread without copying them: a saved
// document's text, which the editor holds and the save writes. Before the owner changes or
// frees the bytes it calls Keep(), which copies what the reader has not taken yet; the reader
// goes on from that copy and never sees the change. Take and AtEnd on the reader's thread, Keep
// on the owner's, at the same time as they like.
class TLentText {
 public:
  // Lends `bytes`, which must stay unchanged until Keep() (or this object's end).
  explicit TLentText(QByteArrayView bytes);
  TLentText(const TLentText&) = delete;
  TLentText& operator=(const TLentText&) = delete;

  qsizetype Size() const { return size_; }
  // Hands the next at most `most` bytes to `use`, which returns how many of them it took (fewer
  // when a character is cut by the piece's end, none only at the end); returns that count. The
  // view is only valid while `use` runs.
  qsizetype Take(qsizetype most, const std::function<qsizetype(QByteArrayView)>& use);
  // Whether every byte was taken.
  bool AtEnd() const;
  // The owner is about to change or free the bytes: the rest is copied first, while the reader
  // goes on. Cheap once everything was taken.
  void Keep();

 private:
  mutable std::mutex mutex_;
  QByteArrayView bytes_;
  QByteArray copy_;  // the bytes not taken before Keep(); bytes_ then views it
  qsizetype size_;
  qsizetype taken_ = 0;  // of bytes_
  bool kept_ = false;
};
