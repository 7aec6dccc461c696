// Feeds any text to the transport data reader, then evaluates every fit it
// accepted across its range and mixes the first gases it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Transport.h"
#include "TransportData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TransportReading reading = ReadTransportData(text);
    if (!reading.ok())
        return 0;
    for (const TransportRecord& record : reading.data.Records()) {
        if (record.viscosity.empty() && record.conductivity.empty())
            __builtin_trap();
        for (const auto* fits : {&record.viscosity, &record.conductivity}) {
            if (!fits->empty()) {
                FitValue(*fits, fits->front().low);
                FitValue(*fits, fits->back().high * 2.0);
            }
        }
    }
    // Up to four gases of the file, two elements, one of them shared.
    TransportMixture mixture;
    mixture.temperature = 2500.0;
    mixture.elementCount = 2;
    for (std::size_t k = 0; k < reading.data.NameCount() && k < 4; ++k) {
        mixture.gases.push_back({reading.data.Name(k), 10.0 + 7.0 * static_cast<double>(k), 1.0 + static_cast<double>(k),
                                 3.5, 5.0 * static_cast<double>(k), 0});
        mixture.atoms.push_back(1.0 + static_cast<double>(k % 2));
        mixture.atoms.push_back(static_cast<double>(k / 2));
    }
    ComputeTransport(reading.data, mixture);
    return 0;
}
