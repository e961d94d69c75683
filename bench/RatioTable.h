#pragma once
// Collects ratios a benchmark measures against its references in the same
// run and prints them in one table when the program ends, after the
// benchmark library's own report: one row per case, one column per ratio,
// each the median over the repetitions that ran (--benchmark_repetitions).
// The library first runs a case briefly to learn how many iterations fill
// the minimum time; those short runs are left out: only runs of at least
// half the largest iteration count of the case are taken.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace basalt {
namespace bench {

class RatioTable
{
public:
    static RatioTable& shared()
    {
        static RatioTable table;
        return table;
    }

    void add(const std::string& row, const std::string& column, double ratio, long iterations)
    {
        if (std::find(m_rows.begin(), m_rows.end(), row) == m_rows.end()) m_rows.push_back(row);
        if (std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end()) m_columns.push_back(column);
        m_values[row + "\n" + column].push_back(Run{ratio, iterations});
    }

    ~RatioTable()
    {
        if (m_rows.empty()) return;
        size_t width = 4;
        for (const std::string& row : m_rows) width = std::max(width, row.size());
        std::printf("\nRatios (median of the runs of each case)\n%-*s", (int)width, "case");
        for (const std::string& column : m_columns) std::printf("  %16s", column.c_str());
        std::printf("  runs\n");
        for (const std::string& row : m_rows) {
            std::printf("%-*s", (int)width, row.c_str());
            size_t runs = 0;
            for (const std::string& column : m_columns) {
                const std::vector<Run>& runsOfCell = m_values[row + "\n" + column];
                long most = 0;
                for (const Run& run : runsOfCell) most = std::max(most, run.iterations);
                std::vector<double> values;
                for (const Run& run : runsOfCell) {
                    if (2 * run.iterations >= most) values.push_back(run.ratio);
                }
                runs = std::max(runs, values.size());
                if (values.empty()) {
                    std::printf("  %16s", "-");
                    continue;
                }
                std::sort(values.begin(), values.end());
                size_t mid = values.size() / 2;
                double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
                std::printf("  %16.3f", median);
            }
            std::printf("  %4zu\n", runs);
        }
        std::fflush(stdout);
    }

private:
    struct Run
    {
        double ratio;
        long iterations;
    };
    std::vector<std::string> m_rows, m_columns;
    std::map<std::string, std::vector<Run>> m_values;
};

}  // namespace bench
}  // namespace basalt
