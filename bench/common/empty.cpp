// Keeps the shared bench library non-empty.
