// Filled in by the change that proves its rule in the running program.
