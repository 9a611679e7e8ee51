// The packed gazetteer (data/gazetteer.z, made by scripts/make-gazetteer.py) as read-only bytes
// of the program, so that no file has to travel beside it.
#include <cstddef>

#ifndef LUMORA_GAZETTEER_FILE
#error "LUMORA_GAZETTEER_FILE names the packed gazetteer"
#endif

// COFF assemblers have no section stack: there the code's section is named again after.
#ifdef _WIN32
#define LUMORA_READ_ONLY ".section .rdata,\"dr\"\n"
#define LUMORA_BACK ".text\n"
#else
#define LUMORA_READ_ONLY ".pushsection .rodata\n"
#define LUMORA_BACK ".popsection\n"
#endif

// The labels are named by asm so that no platform's underscore prefix gets in the way.
__asm__(LUMORA_READ_ONLY
        ".balign 16\n"
        "lumora_gazetteer_begin:\n"
        ".incbin \"" LUMORA_GAZETTEER_FILE "\"\n"
        "lumora_gazetteer_end:\n"
        LUMORA_BACK);

extern "C" const unsigned char kGazetteerBegin[] __asm__("lumora_gazetteer_begin");
extern "C" const unsigned char kGazetteerEnd[] __asm__("lumora_gazetteer_end");

namespace lumora {

const unsigned char* PackedGazetteer(size_t& size) {
  size = static_cast<size_t>(kGazetteerEnd - kGazetteerBegin);
  return kGazetteerBegin;
}

}  // namespace lumora
