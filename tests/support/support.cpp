// The shared fixtures are header-only so far; this keeps the support library non-empty.
