#ifndef WEBSITE_H
#define WEBSITE_H

// The maker's web site, which the title picture opens. A placeholder under a
// reserved domain until the maker's real address is supplied; the tests read
// it from here, so that changing it is this one line.
inline constexpr char k_website[] = "https://www.quillbrae.example";

#endif
