/*
 * Feeds the machine from SDL's event queue and shows its frames. Idle and WaitUntil sleep in
 * WaitForEvents, which passes events to Handle; from there input goes to the machine's keyboard
 * and mouse or, while card_ is set, to the help card. Closing the card takes two steps: a press
 * sets card_closing_ and the next release removes the card. Attach has to be called before any of
 * this.
 */
#define SDL_MAIN_HANDLED
#include "frontend/sdl/window_host.h"

#include <SDL.h>

#include "cutter/help_card.h"
#include "cutter/menu_pictures.h"
#include "platform/error.h"

WindowHost::WindowHost(Display& display, SpeakerAudio& audio, std::ostream* frame_log)
    : display_(display), audio_(audio), frame_log_(frame_log) {}

// Counted on the steady clock from the host's construction, so setting the system's time does not
// move a deadline.
int64_t WindowHost::NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void WindowHost::Idle(std::optional<int64_t> deadline_us) {
  switch (pacing_.AtIdle(machine_->vga)) {
    // This case returns without waiting; the other two go on to WaitForEvents.
    case FramePacing::Moment::kDrawing:
      HandlePendingEvents();
      return;
    case FramePacing::Moment::kShow:
      display_.Show(pacing_.shown(), card());
      Log("frame");
      break;
    case FramePacing::Moment::kResting:
      break;
  }
  WaitForEvents(deadline_us, true);
}

// Input does not cut this wait short, but it is still handled and reaches the keyboard and mouse
// meanwhile.
void WindowHost::WaitUntil(int64_t time_us) { WaitForEvents(time_us, false); }

void WindowHost::SoundTone(const Tone& tone) { audio_.Play(tone, NowUs()); }

void WindowHost::SoundSilence() { audio_.Silence(); }

void WindowHost::WaitForEvents(std::optional<int64_t> until_us, bool until_input) {
  // The wait ends on a change in these counts, not on an event as such: F1 and the key that closes
  // the card leave both alone, so the program sleeps on.
  const uint64_t presses = machine_->keyboard.presses();
  const uint64_t mouse_events = mouse_events_;
  for (;;) {
    SDL_Event event;
    bool got_event;
    if (until_us) {
      const int64_t left_us = *until_us - NowUs();
      if (left_us <= 0) return;
      // Rounded up to whole milliseconds: 1500 us left waits 2 ms, and 1 us waits 1 ms. Rounded
      // down, the last fraction would be a timeout of 0 and the loop would spin.
      got_event = SDL_WaitEventTimeout(&event, static_cast<int>((left_us + 999) / 1000)) != 0;
    } else {
      got_event = SDL_WaitEvent(&event) != 0;
    }
    if (got_event) {
      Handle(event);
      HandlePendingEvents();
    }
    if (until_input && (machine_->keyboard.presses() != presses || mouse_events_ != mouse_events)) {
      return;
    }
  }
}

void WindowHost::HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program as leaving it does.
      throw ProgramEnd(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        display_.Refresh();
      }
      break;
    case SDL_KEYDOWN:
      Log("key");
      if (card_) {
        // A held F1 goes on sending repeats after it has opened the card; only a fresh press may
        // start the closing.
        if (!event.key.repeat) card_closing_ = true;
        break;
      }
      if (event.key.keysym.scancode == SDL_SCANCODE_F1) {
        OpenCard();
        break;
      }
      if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
        if (!event.key.repeat) display_.ToggleFullscreen();
        break;
      }
      keys_.KeyDown(event.key, machine_->keyboard);
      break;
    case SDL_KEYUP:
      // The card goes at the release, not the press, so that the text input of the closing key
      // still finds card_ set and is dropped.
      if (card_closing_) CloseCard();
      break;
    case SDL_TEXTINPUT:
      if (!card_) keys_.TextInput(event.text.text, machine_->keyboard);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      Log("mouse");
      HandleMouse(event);
      break;
    default:
      // The event's number is registered at run time, so it cannot be a case label.
      if (event.type == audio_.played_out_event()) audio_.CloseIfPlayedOut();
      break;
  }
}

void WindowHost::HandleMouse(const SDL_Event& event) {
  Mouse& mouse = machine_->mouse;
  ++mouse_events_;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      MovePointer(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Moved first, so that the press counts at the click's own position.
      MovePointer(event.button.x, event.button.y);
      if (card_) {
        card_closing_ = true;
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        mouse.PressLeft();
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // A press swallowed by the card was never seen, so a release does no harm.
      if (event.button.button == SDL_BUTTON_LEFT) mouse.ReleaseLeft();
      if (card_closing_) CloseCard();
      break;
    case SDL_MOUSEWHEEL:
      if (!card_) {
        const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        // A flipped wheel reports its turns with the sign reversed; negating y gives the usual
        // direction back.
        mouse.TurnWheel(flipped ? -event.wheel.y : event.wheel.y);
      }
      break;
  }
}

void WindowHost::MovePointer(int x, int y) {
  const ScreenPoint point = display_.PointerAt(x, y);
  machine_->mouse.MoveTo(point.x, point.y);
}

void WindowHost::OpenCard() {
  card_ = HelpCardLines(machine_->screen_in_view, MenuPictures());
  display_.Show(pacing_.shown(), card());
}

void WindowHost::CloseCard() {
  card_.reset();
  // Left set, the flag would close the next card as soon as the F1 that opened it was released.
  card_closing_ = false;
  display_.Show(pacing_.shown());
}

void WindowHost::Log(const char* what) {
  if (frame_log_ == nullptr) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  *frame_log_ << what << ' ' << std::chrono::duration_cast<std::chrono::microseconds>(now).count()
              << std::endl;
}
