/*
 * Turns terminal bytes into a queue of key presses and a few one-shot flags. feed() and expire()
 * each update the decoder, then run pump(), which drains the decoded events, queues keys and
 * passes query answers to note(). The caller then polls nextKey() and the take functions, which
 * clear what they report.
 */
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

bool KeyStream::takeNewAnswers() {
  const bool n = newAnswers_;
  newAnswers_ = false;
  return n;
}

void KeyStream::note(const InputEvent& answer) {
  if (!answersDue_) {
    return;  // not an answer to the game's queries
  }
  newAnswers_ = true;
  switch (answer.kind) {
    case InputEvent::Kind::KittyFlags:
      kittyAnswered = true;
      break;
    case InputEvent::Kind::DeviceAttributes:
      attributesSeen = true;
      // Later answers are dropped by the check above until expectAnswers() is called again.
      answersDue_ = false;
      break;
    case InputEvent::Kind::ModeReport:
      // Another value, such as 0, still sets newAnswers_ but leaves syncAnswered as it was.
      if (answer.mode == 2026 && (answer.value == 1 || answer.value == 2)) {
        syncAnswered = true;
      }
      break;
    case InputEvent::Kind::CursorStyle:
      cursorStyle = answer.value;
      break;
    default:
      break;
  }
}

bool KeyStream::takeRefused() {
  const bool r = refused_;
  refused_ = false;
  return r;
}

void KeyStream::pump() {
  while (const auto e = decoder_.next()) {
    // Worked out before signalled_ is cleared below. With signalledAt_ at 10, a key starting at 10
    // is queued with keyDown false; once consumed() passes 10, the next key gets its own key-down.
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
      case InputEvent::Kind::DeviceAttributes:
      case InputEvent::Kind::ModeReport:
      case InputEvent::Kind::CursorStyle:
        note(*e);
        break;
      case InputEvent::Kind::Suspend:
        // Not a key to the game: a pause it stops goes on by the clock.
        suspend_ = true;
        break;
    }
  }
  // Left set, signalled_ would block the key-down for the next bytes held.
  if (signalled_ && decoder_.consumed() > signalledAt_) {
    signalled_ = false;  // the held bytes were junk, dropped
  }
  const bool keyStart = decoder_.holdsKeyStart() || (!answersDue_ && decoder_.holdsLoneEscape());
  // One placeholder per held sequence, however many feeds it spans.
  if (early_ && !signalled_ && keyStart) {
    keys_.push_back({KeyPress::of(Key::Modifier), true});
    signalled_ = true;
    signalledAt_ = decoder_.consumed();
  }
}

}  // namespace kradox::terminal
