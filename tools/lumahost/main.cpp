// lumahost: loads the plug-in as the host would and drives it from the command line.
int main() { return 2; }
