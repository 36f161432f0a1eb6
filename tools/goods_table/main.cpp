/*
 * Passes the arguments after the program name to RunGoodsTableTool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/goods_table/goods_table_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return game::Table::RunGoodsTableTool(args, std::cout, std::cerr);
}
