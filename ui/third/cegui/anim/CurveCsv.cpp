#include "ui/third/cegui/anim/CurveCsv.h"

#include "ui/third/cegui/anim/CurveFunctions.h"

#include <cstdint>
#include <locale>
#include <sstream>

namespace CEGUI
{
void writeCurveCsv(std::ostream& out, uint steps)
{
    // Built apart with the classic locale: the table is read by tools, whatever the stream's
    // locale writes as its decimal point.
    std::ostringstream table;
    table.imbue(std::locale::classic());
    table.precision(9);
    table << "type,t,f\n";
    for (uint type = 0; type < CURVE_COUNT; ++type)
    {
        const CurveFunction curve = getCurveFunction(static_cast<CurveType>(type));
        for (uint64_t i = 0; i <= steps; ++i)
        {
            const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
            table << type << ',' << t << ',' << curve(t) << '\n';
        }
    }
    out << table.str();
}
} // namespace CEGUI
