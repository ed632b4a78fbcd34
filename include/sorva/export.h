#ifndef SORVA_EXPORT_H
#define SORVA_EXPORT_H

/* Everything else in the shared library stays hidden. */
#if defined(__GNUC__)
#define SORVA_API __attribute__((visibility("default")))
#else
#define SORVA_API
#endif

#endif /* SORVA_EXPORT_H */
