// The MP3 library on any bytes: opened as the caller's stream (seekable or not, chosen by
// the first byte), played to the end into a PCM file, positions asked for, closed.
#include <chrono>
#include <cstring>
#include <thread>

#include "Player.h"

namespace {

// Feeds one input to a process-wide MP3 player through six callbacks that share an Input. Byte 0
// only chooses seekability, so the stream starts at data[1] and its positions are one less than
// `at`. A run opens, plays and polls if opening succeeded, then closes while Input is still in
// scope, because the player was given its address.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

void MPEG_CALL OpenStream(void* user, mpegapi::Bool8* nonseekable, void** context) {
  *nonseekable = static_cast<Input*>(user)->size > 0 && (static_cast<Input*>(user)->data[0] & 1);
  *context = user;
}
void MPEG_CALL CloseStream(void*, void*) {}
void MPEG_CALL RestartStream(void*, void* context, mpegapi::Bool8* res) {
  static_cast<Input*>(context)->at = 1;
  *res = 1;
}
void MPEG_CALL ReadStream(void*, void* context, void* buffer, int32_t want, int32_t* got, mpegapi::Bool8* res) {
  auto& in = *static_cast<Input*>(context);
  // A negative request counts as zero and a long one is cut to what is left. At the end *got is 0
  // while *res stays 1, so running out of data is not reported as a failed read.
  size_t n = std::min(static_cast<size_t>(want < 0 ? 0 : want), in.size - in.at);
  std::memcpy(buffer, in.data + in.at, n);
  in.at += n;
  *got = static_cast<int32_t>(n);
  *res = 1;
}
void MPEG_CALL SeekStream(void*, void* context, int32_t offset, int32_t method, int32_t* res) {
  auto& in = *static_cast<Input*>(context);
  // Method 0 counts from the start, 1 from the current place, others from the end. With at = 4 and
  // offset 2, method 1 gives to = 6, answered as 5.
  int64_t base = method == 0 ? 1 : method == 1 ? static_cast<int64_t>(in.at) : static_cast<int64_t>(in.size);
  int64_t to = base + offset;
  if (to < 1 || to > static_cast<int64_t>(in.size)) {
    *res = -1;
    return;
  }
  in.at = static_cast<size_t>(to);
  *res = static_cast<int32_t>(to - 1);
}
void MPEG_CALL StreamSize(void*, void* context, int32_t* res) {
  *res = static_cast<int32_t>(static_cast<Input*>(context)->size - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built and initialised on the first run, then reused by later ones.
  static mpegdll::Player* player = [] {
    auto* p = new mpegdll::Player;
    p->Init();
    return p;
  }();
  if (size == 0) return 0;
  Input input{data, size, 1};
  player->OpenStream({OpenStream, CloseStream, RestartStream, ReadStream, SeekStream, StreamSize, &input});
  if (player->LastError() == 0) {
    player->Length();
    player->SetOutputDevice(mpegapi::kDevicePcmFile, "/dev/null");
    mpegapi::Bool8 ended = 0;
    if (player->Play(0, 0, &ended) == 0) {
      // The flag changes through the pointer given to Play, so volatile forces a fresh read on
      // each pass. The mode test also ends the wait if playing stops without the flag.
      while (!*static_cast<volatile mpegapi::Bool8*>(&ended) && player->Mode() == mpegapi::kModePlaying)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      player->CurrentPos();
      player->Restart();  // rewinds through the callbacks, or seeks
      player->Stop();
    }
  }
  player->Close();
  return 0;
}
