/* A library that holds nothing but its version resource. */
int version_probe_marker(void) { return 1; }
