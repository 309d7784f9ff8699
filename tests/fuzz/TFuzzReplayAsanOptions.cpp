// Defaults of AddressSanitizer for the replay of the corpora; ASAN_OPTIONS still overrides each
// of them.
//
// A single allocation of more than 256 MiB is an error here: no input of a parser of outside
// input may size one that large, and a machine with the memory to spare would otherwise let such
// a fault pass unseen.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "max_allocation_size_mb=256";
}
