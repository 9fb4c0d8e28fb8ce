#include "terminal/key_stream.h"

namespace kradox::terminal {

void KeyStream::feed(std::string_view bytes) {
  decoder_.feed(bytes);
  pump();
}

void KeyStream::expire() {
  decoder_.expire();
  pump();
}

std::optional<KeyStream::Item> KeyStream::nextKey() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  const Item k = keys_.front();
  keys_.pop_front();
  return k;
}

bool KeyStream::takeSuspend() {
  const bool s = suspend_;
  suspend_ = false;
  return s;
}

bool KeyStream::takeRefused() {
  const bool r = refused_;
  refused_ = false;
  return r;
}

void KeyStream::pump() {
  while (const auto e = decoder_.next()) {
    const bool raised = signalled_ && decoder_.lastStart() == signalledAt_;
    if (signalled_ && decoder_.consumed() > signalledAt_) {
      signalled_ = false;
    }
    switch (e->kind) {
      case InputEvent::Kind::Press:
        keys_.push_back({e->key, !raised});
        break;
      case InputEvent::Kind::Refused:
        // Still a key press: it ends a pause, but types nothing.
        refused_ = true;
        if (!raised) {
          keys_.push_back({KeyPress::of(Key::Modifier), true});
        }
        break;
      case InputEvent::Kind::KittyFlags:
        kittyAnswered = true;
        break;
      case InputEvent::Kind::DeviceAttributes:
        attributesSeen = true;
        break;
      case InputEvent::Kind::ModeReport:
        if (e->mode == 2026 && (e->value == 1 || e->value == 2)) {
          syncAnswered = true;
        }
        break;
      case InputEvent::Kind::CursorStyle:
        cursorStyle = e->value;
        break;
      case InputEvent::Kind::Suspend:
        // Not a key to the game: a pause it stops goes on by the clock.
        suspend_ = true;
        break;
    }
  }
  if (signalled_ && decoder_.consumed() > signalledAt_) {
    signalled_ = false;  // the held bytes were junk, dropped
  }
  if (early_ && !signalled_ && decoder_.holdsKeyStart()) {
    keys_.push_back({KeyPress::of(Key::Modifier), true});
    signalled_ = true;
    signalledAt_ = decoder_.consumed();
  }
}

}  // namespace kradox::terminal
