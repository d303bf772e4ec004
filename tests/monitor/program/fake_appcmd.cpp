// Stands in for IIS's appcmd.exe in system32\inetsrv: appends its arguments, a line a run, to
// C:\qelconfig\appcmd.txt; "list" says the pool is started; "recycle" and "start" make
// C:\qelconfig\mended.txt, which brings the test's page back.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    if (FILE* record = std::fopen("C:\\qelconfig\\appcmd.txt", "ab")) {
        std::fprintf(record, "%s\n", line.c_str());
        std::fclose(record);
    }
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "list") std::printf("Started\n");
    if (verb == "recycle" || verb == "start") {
        if (FILE* mended = std::fopen("C:\\qelconfig\\mended.txt", "wb")) std::fclose(mended);
    }
    return 0;
}
