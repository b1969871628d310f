// Loaded by the module tests by absolute path.
extern "C" __attribute__((visibility("default"))) int outsideWinTestAnswer()
{
    return 42;
}
