<?php
// Prints every internal function of the PHP that runs this script, one per line: the name in
// lower case, a tab, and its parameters as a PHP developer reads them, e.g.
//   array_filter	array $array, ?callable $callback = null, int $mode = 0
// A function without parameters prints "void" so that its hint still shows. The output is
// sorted, so the same PHP always yields the same file.

// The default as PHP's own stubs write it (ENT_QUOTES | ENT_SUBSTITUTE rather than 11), which
// Reflection shows only in a parameter's description; the evaluated value is the fallback.
function default_text(ReflectionParameter $parameter): ?string {
    if (preg_match('/ = (.+) \]$/s', (string)$parameter, $match)) {
        return $match[1];
    }
    if (!$parameter->isDefaultValueAvailable()) {
        return null;
    }
    if ($parameter->isDefaultValueConstant()) {
        return $parameter->getDefaultValueConstantName();
    }
    return preg_replace('/\s+/', ' ', var_export($parameter->getDefaultValue(), true));
}

function parameter_text(ReflectionParameter $parameter): string {
    $text = $parameter->hasType() ? $parameter->getType() . ' ' : '';
    if ($parameter->isPassedByReference()) {
        $text .= '&';
    }
    if ($parameter->isVariadic()) {
        $text .= '...';
    }
    $text .= '$' . $parameter->getName();
    try {
        $default = default_text($parameter);
        if ($default !== null) {
            $text .= ' = ' . $default;
        }
    } catch (Throwable $error) {
        // Some defaults cannot be evaluated outside a call; the parameter is still worth
        // showing without one.
    }
    return $text;
}

$lines = [];
foreach (get_defined_functions()['internal'] as $name) {
    try {
        $function = new ReflectionFunction($name);
        $parameters = array_map('parameter_text', $function->getParameters());
        $params = $parameters ? implode(', ', $parameters) : 'void';
        // One function per line, name and text split by a tab: no control character may
        // survive inside the text.
        $params = preg_replace('/[\x00-\x1f\x7f]/', ' ', $params);
        $lines[strtolower($name)] = strtolower($name) . "\t" . $params;
    } catch (Throwable $error) {
        fwrite(STDERR, "list_php_functions: skipped $name: " . $error->getMessage() . "\n");
    }
}
ksort($lines, SORT_STRING);
foreach ($lines as $line) {
    echo $line, "\n";
}
