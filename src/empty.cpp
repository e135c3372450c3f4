// Keeps every library non-empty.
