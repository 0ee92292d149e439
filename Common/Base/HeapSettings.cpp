// The heap's settings for the executables that allocate through jemalloc
// (taluvo_link_heap): jemalloc reads them as it starts. Its memory lies on
// transparent huge pages, which the system gives only where they are asked
// for: a large calculation writes hundreds of MB of fresh memory, and on
// small pages each 4 KB of it is a fault of its own (8 to 20 us on virtual
// machines, over 10 % of a 100 000-node raft's time).
extern "C" {
__attribute__((visibility("default"), used)) const char* malloc_conf = "thp:always,metadata_thp:auto";
}
