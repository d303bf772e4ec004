// trust_certificate FILE: adds the DER certificate in FILE to this prefix's trusted roots, as a
// test's own certificate authority. Programs started afterwards trust what it signed.
#include <windows.h>

#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 87;
    std::ifstream file(argv[1], std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (der.empty()) return 2;
    if (!CertAddEncodedCertificateToSystemStoreA("ROOT", reinterpret_cast<const BYTE*>(der.data()),
                                                 static_cast<DWORD>(der.size()))) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}
